#pragma once

// The numbers the window's painting rests on, in one place, each with the
// reason for its value: how far apart outlines are cut for the rasteriser,
// how far a figure's drawing may reach beyond its geometry, and the bands
// in which the paint step gathers what it repaints and what changed.

namespace horalux {

// Qt's rasteriser rounds every point to a 64th of a pixel (26.6 fixed
// point). A point already on that grid is not moved by it, which is what
// lets a cut point be placed where a repaint of part of the window and of
// all of it round it alike.
inline constexpr double kRasterGridSteps = 64;

// Ratios and grids are compared as doubles: a product such as 1.25 * 64
// that is a whole number in exact arithmetic lies within this of one.
inline constexpr double kWholeNumberSlack = 1e-9;

// About how many pixels lie between two rows, or two columns, of cuts of a
// long line. The rasteriser fills in bands of a few dozen rows (as many as
// its 8 KiB cell pool holds) and walks every line that reaches into a band
// from end to end, so a line longer than a band is walked once per band it
// crosses; cut at about a band's height, each piece is walked about once.
// Much smaller would only add pieces.
inline constexpr double kPixelsBetweenCuts = 32;

// How many times a curve is halved at most on its way to pieces no larger
// than two cuts apart: 2^11 pieces of a quarter of the largest ellipse the
// 16-bit plane holds are each below 64 pixels even at a pixel ratio of 2.
inline constexpr int kLargestCurveHalvings = 11;

// How far, in pixels, beyond the area that can show the outline of a fill
// is kept as it is: the rasteriser's rounding moves a point by at most a
// 64th of a pixel and antialiasing reaches one pixel out, so two pixels
// keep every piece that touches a visible pixel.
inline constexpr double kFillMargin = 2.0;

// The same for an outline about to be stroked, beyond the pen's width: the
// stroke of the pieces kept must cover every visible pixel the stroke of
// the whole outline covers.
inline constexpr double kStrokeMargin = 2.0;

// A wide pen covers the whole area of a figure whose every point lies within
// half the pen's width, less this margin, of its outline: then each pixel
// the fill touches, antialiased edge and all (within a pixel diagonal of
// the outline), lies two pixels or more inside the stroke and is covered by
// it whole, and the fill is not drawn.
inline constexpr double kPenCoversFillMargin = 7.0;
// A covered convex polygon is stroked from Qt's stroke without the parts of
// its inner loop that lie deep in the stroke (QtCoveredStroke.cpp): at least
// this far inside its edge. A pixel an edge passes through lies within a
// pixel's diagonal (1.42) of it, so every such pixel of a part that deep is
// inside the stroke whole, and the part changes no pixel.
inline constexpr double kCoveredStrokeDepth = 2.0;
// Polygons of more elements than this are not measured for the above: the
// measure takes time in the square of the corners.
inline constexpr int kLargestMeasuredPolygon = 64;

// How far the drawing of an ellipse may stray from the true ellipse, as a
// fixed part and a part of the ellipse's size: Qt approximates an ellipse by
// four cubic curves (off by about 0.03 % of the radius), the rasteriser
// flattens them into lines and the stroker offsets them; together well
// within two pixels and 0.2 % of the size. A repaint that keeps at least
// this far inside the ellipse meets neither its edge nor its pen.
inline constexpr double kEllipseReach = 2.0;
inline constexpr double kEllipseReachPerSize = 0.002;

// The paint step copies only the pixels that changed into the window's
// image, gathered in bands of this many rows of pixels, each as wide as its
// changes: a band of a second hand's rectangle holds a short stretch of the
// hand. Fewer rows would make more rectangles for the screen copy, more
// rows wider ones.
inline constexpr int kChangedBandRows = 8;

// The area a window figure (a hand) is repainted in: bands of this many
// rows of the window, each as wide as the figure within its rows. It is in
// the window's units, not in pixels as kChangedBandRows is, and twice as
// tall: these bands become the update region, and each rectangle of that
// costs a clip span and a rasteriser pass, so they are fewer and coarser
// than the bands of changed pixels found inside them.
inline constexpr int kFigureBandRows = 16;
// How far the drawing of a filled polygon reaches beyond its vertices'
// lines, in the window's units: a pixel of antialiasing and a pixel of
// rounding at a pixel ratio of up to 2.
inline constexpr int kFigureMargin = 2;

}  // namespace horalux

#pragma once

// What the drawing surface does to an outline before the rasteriser fills
// it, so that a figure costs what its visible part costs and a partial
// repaint has exactly the pixels of a whole one: the pieces wholly outside
// the area that can show are left out or laid straight, and long straight
// lines are cut at fixed rows of the window. Each function keeps the area
// enclosed the same in every pixel of `keep`; why each does so is told
// where it is defined.

#include <QPainterPath>
#include <QRectF>
#include <utility>

namespace horalux {

// The outline of path, leaving out the pieces that lie wholly outside keep.
QPainterPath OutlineWithin(const QPainterPath& path, const QRectF& keep);
// The area path encloses, with the runs of its outline that lie wholly to
// one side of keep replaced by straight lines.
QPainterPath FillAreaWithin(const QPainterPath& path, const QRectF& keep);
// The first and the last row of cuts that CutAtRows makes for keep.
std::pair<double, double> OuterCuts(const QRectF& keep, double pixelRatio);
// The same outline, with each straight line that crosses one of the fixed
// rows of cuts near keep broken there.
QPainterPath CutAtRows(const QPainterPath& path, double pixelRatio, const QRectF& keep);
// The same area within the rows top..bottom, with the outline outside them
// laid flat onto them.
QPainterPath FlattenOutsideRows(const QPainterPath& path, double top, double bottom);

}  // namespace horalux

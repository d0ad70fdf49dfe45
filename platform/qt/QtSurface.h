#pragma once

// The drawing surface on a QPainter: a widget's paint event or an image.
//
// Every figure lands where the classic GDI puts it, drawn antialiased. A
// pixel (x, y) is the unit square from (x, y) to (x + 1, y + 1), so outlines
// run through pixel centres, half a pixel in from the integer coordinates:
// - Ellipse, Rectangle and RoundRect take the box left..right - 1 by
//   top..bottom - 1 of whole pixels; their outline runs through the centres
//   of its edge pixels, so a one-pixel pen on Rectangle(0, 0, 10, 10) covers
//   exactly columns 0 and 9. An upside-down box is turned the right way
//   round; a box without width or height draws nothing.
// - A wider pen is centred on that outline, with round ends and joins, so
//   it reaches half its width beyond it. A pen width of 0 or less draws a
//   one-pixel line, like width 1.
// - The fill covers what the outline encloses, with or without a pen;
//   without one, its edge pixels are blended half with the background.
// - RoundRect's corner width and height are those of the whole corner
//   ellipse; a corner larger than the figure is cut to it.
// - Polygon and PolyPolygon fill in odd-even mode across all polygons of the
//   call, each polygon closed.
// - One-pixel lines of Polyline and LineTo leave out the end point of each
//   segment, which the next segment, if any, starts on. A polyline of one
//   point draws nothing.
// - FillRect fills exactly left..right - 1 by top..bottom - 1, unblended.
//
// Each call leaves the painter's pen, brush and render hints as it found
// them.

#include <QPainter>

#include "framework/DrawingSurface.h"

namespace horalux {

struct QtFillTarget;

class QtSurface : public DrawingSurface {
 public:
  // fill: where the paint step draws, for its own fill of straight outlines
  // (QtPolygonFill.h); null outside it.
  explicit QtSurface(QPainter& painter, const QtFillTarget* fill = nullptr)
      : painter_(painter), fill_(fill) {}

  const QtFillTarget* FillTarget() const { return fill_; }

  void Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) override;
  void Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) override;
  void RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight, const Pen& pen,
                 const Brush& brush) override;
  void Polyline(std::span<const Point> points, const Pen& pen, const Brush& brush) override;
  // Counts beyond the points handed over are cut to the points there are;
  // negative counts take no points.
  void PolyPolygon(std::span<const Point> points, std::span<const int> counts, const Pen& pen,
                   const Brush& brush) override;
  void Polygon(std::span<const Point> points, const Brush& brush) override;
  // The current position starts at (0, 0), as on a fresh device context.
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void FillRect(const Rect& r, ColorRef color) override;

 private:
  QPainter& painter_;
  const QtFillTarget* fill_;
  Point current_;
};

}  // namespace horalux

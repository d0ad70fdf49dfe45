#pragma once

// A drawing surface that draws nothing and writes down every call as one line
// of text. The render tool prints these lines as its dump, and the tests
// compare them, so the form of each line is fixed:
//
//   ellipse L T R B pen=S,W,RRGGBB brush=S,RRGGBB
//   rectangle L T R B pen=S,W,RRGGBB brush=S,RRGGBB
//   roundrect L T R B CW CH pen=S,W,RRGGBB brush=S,RRGGBB
//   polyline N x,y x,y ... pen=S,W,RRGGBB brush=S,RRGGBB
//   polypolygon P c1,c2,...,cP x,y x,y ... pen=S,W,RRGGBB brush=S,RRGGBB
//   polygon N x,y x,y ... brush=RRGGBB
//   moveto X Y
//   lineto X Y
//   fillrect L T R B RRGGBB
//
// Integers are decimal. A pen style is "solid" or "null" and its width W is
// printed for a null pen too; a brush style is "solid" or "hollow". Colours
// are six upper-case hex digits in red, green, blue order.

#include <string>
#include <vector>

#include "framework/DrawingSurface.h"

namespace horalux {

// The colour as RRGGBB, upper-case hex; the unused top byte of the ColorRef
// is ignored.
std::string FormatRrggbb(ColorRef color);

class RecordingSurface : public DrawingSurface {
 public:
  void Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) override;
  void Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) override;
  void RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight, const Pen& pen,
                 const Brush& brush) override;
  void Polyline(std::span<const Point> points, const Pen& pen, const Brush& brush) override;
  // Lists the first c1 + ... + cP points (negative counts add nothing), or as
  // many as the span holds when it holds fewer.
  void PolyPolygon(std::span<const Point> points, std::span<const int> counts, const Pen& pen,
                   const Brush& brush) override;
  void Polygon(std::span<const Point> points, const Brush& brush) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void FillRect(const Rect& r, ColorRef color) override;

  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace horalux

#include "design/PaintFace.h"

#include <algorithm>

namespace horalux {
namespace {

// The rectangle a shape is tested against. A box shape's right and bottom
// lie beyond its last pixels already. The points of a point-based shape are
// pixels it draws on, its outline and fill running through their centres,
// so its rectangle reaches one pixel past its right-most and lowest points;
// without that, a repaint ending at such a point leaves the shape's edge
// out.
//
// A box shape keeps its corners in the order given, and one given the
// wrong way round by at least twice its pen width has an inside-out
// rectangle and is never painted. One that is painted is drawn with its
// corners put in order (the surface turns the box the right way round), so
// it is tested against that box, widened by the pen: otherwise a repaint
// that meets the drawing but not the rectangle made from the corners as
// given leaves a hole where a whole repaint draws the shape.
Rect TestRectangle(const FaceShape& shape) {
  Rect r = shape.ShapeBounds();
  if (shape.Kind() == ShapeKind::Polyline || shape.Kind() == ShapeKind::PolyPolygon) {
    ++r.right;
    ++r.bottom;
    return r;
  }
  if (r.IsEmpty()) return r;
  const Rect box = shape.Bounds();
  const int w = shape.ShapePen().width.x;
  return Rect{std::min(box.left, box.right) - w, std::min(box.top, box.bottom) - w,
              std::max(box.left, box.right) + w, std::max(box.top, box.bottom) + w};
}

}  // namespace

void PaintFace(const FaceShapeList& shapes, DrawingSurface& dc, const Rect& paintRect) {
  for (const auto& shape : shapes) {
    if (shape == nullptr) continue;
    // An inside-out test rectangle (right at or left of left) meets nothing,
    // so neither does its intersection with the paint rectangle.
    if (!Intersect(TestRectangle(*shape), paintRect).IsEmpty()) shape->Draw(dc);
  }
}

}  // namespace horalux

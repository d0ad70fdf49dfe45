#include "design/PaintFace.h"

namespace horalux {
namespace {

// The rectangle a shape is tested against. A box shape's right and bottom
// lie beyond its last pixels already. The points of a point-based shape are
// pixels it draws on, its outline and fill running through their centres,
// so its rectangle reaches one pixel past its right-most and lowest points;
// without that, a repaint ending at such a point leaves the shape's edge
// out.
Rect TestRectangle(const FaceShape& shape) {
  Rect r = shape.ShapeBounds();
  if (shape.Kind() == ShapeKind::Polyline || shape.Kind() == ShapeKind::PolyPolygon) {
    ++r.right;
    ++r.bottom;
  }
  return r;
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

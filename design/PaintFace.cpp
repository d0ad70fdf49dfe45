#include "design/PaintFace.h"

namespace horalux {

void PaintFace(const FaceShapeList& shapes, DrawingSurface& dc, const Rect& paintRect) {
  for (const auto& shape : shapes) {
    if (shape == nullptr) continue;
    // An inside-out test rectangle (right at or left of left) meets nothing,
    // so neither does its intersection with the paint rectangle.
    if (!Intersect(shape->ShapeBounds(), paintRect).IsEmpty()) shape->Draw(dc);
  }
}

}  // namespace horalux

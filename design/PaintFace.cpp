#include "design/PaintFace.h"

#include "design/FaceShape.h"

namespace horalux {

void PaintFace(const ObjectList& shapes, DrawingSurface& dc, const Rect& paintRect) {
  for (const auto& object : shapes.Items()) {
    const FaceShape* shape = object ? object->AsFaceShape() : nullptr;
    if (shape == nullptr) continue;
    // An inside-out test rectangle (right at or left of left) meets nothing,
    // so neither does its intersection with the paint rectangle.
    if (!Intersect(shape->ShapeBounds(), paintRect).IsEmpty()) shape->Draw(dc);
  }
}

}  // namespace horalux

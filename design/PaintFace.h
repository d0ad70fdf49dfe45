#pragma once

// Painting the face: every shape of the list, first to last, whose
// pen-widened bounds meet the area being repainted (those of a shape of
// points reaching one pixel past its right-most and lowest points, which it
// draws on). A shape that meets it
// at all is drawn whole; keeping the drawing inside the area is the
// surface's business. Later shapes cover earlier ones, so a partial repaint
// looks the same as a full one.

#include "design/FaceShape.h"
#include "framework/DrawingSurface.h"
#include "framework/Rect.h"

namespace horalux {

void PaintFace(const FaceShapeList& shapes, DrawingSurface& dc, const Rect& paintRect);

}  // namespace horalux

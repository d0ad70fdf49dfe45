#pragma once

// Painting the face: every shape of the list, first to last, whose
// pen-widened bounds meet the area being repainted (those of a shape of
// points reaching one pixel past its right-most and lowest points, which it
// draws on). A shape that meets it
// at all is drawn whole; keeping the drawing inside the area is the
// surface's business. Later shapes cover earlier ones, so a partial repaint
// looks the same as a full one.

#include "design/ObjectList.h"
#include "shell/framework/DrawingSurface.h"
#include "shell/framework/Rect.h"

namespace horalux {

// Objects in the list that are not face shapes are passed over.
void PaintFace(const ObjectList& shapes, DrawingSurface& dc, const Rect& paintRect);

}  // namespace horalux

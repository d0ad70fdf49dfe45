#pragma once

// The area a filled polygon draws on, as the paint step narrows a repaint
// to it: bands of a few rows of the window, each as wide as the polygon is
// within its rows, widened by a margin that holds the antialiased edges. A
// long thin figure that lies aslant, such as a hand, covers a small part of
// its bounding box, and so does the area.

#include <QRegion>
#include <span>

#include "framework/Rect.h"

namespace horalux {

QRegion FigureArea(std::span<const Point> polygon);

}  // namespace horalux

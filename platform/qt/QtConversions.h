#pragma once

// The program's colours and rectangles as Qt's, and back.

#include <QColor>
#include <QRect>
#include <cmath>

#include "framework/DrawingSurface.h"
#include "framework/Rect.h"

namespace horalux {

inline QColor ToQColor(ColorRef color) {
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

inline Rect ToRect(const QRect& r) {
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The least step of the window's units that is a whole number of pixels at
// a device pixel ratio: 1 at whole ratios, 2 at 1.5, 4 at 1.25; 0 when there
// is none worth the name.
inline int PixelGrid(double ratio) {
  constexpr int kLargestGrid = 16;
  for (int step = 1; step <= kLargestGrid; ++step) {
    const double pixels = step * ratio;
    if (std::abs(pixels - std::round(pixels)) < 1e-6) return step;
  }
  return 0;
}

}  // namespace horalux

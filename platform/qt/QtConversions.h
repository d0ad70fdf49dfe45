#pragma once

// The program's colours and rectangles as Qt's, and back.

#include <QColor>
#include <QRect>

#include "shell/framework/DrawingSurface.h"
#include "shell/framework/Rect.h"

namespace horalux {

inline QColor ToQColor(ColorRef color) {
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

inline Rect ToRect(const QRect& r) {
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace horalux

#pragma once

// The window's units and the pixels of its images: at a device pixel ratio
// other than 1, a rectangle of the window covers the pixels that its edges
// reach into, and the pixels are held by the rectangle of units around them.

#include <QRect>
#include <QRegion>

namespace horalux {

// The pixels of an image at the given device pixel ratio that a rectangle
// in the window's units covers.
inline QRect ToPixels(const QRect& r, qreal ratio) {
  if (ratio == 1.0) return r;
  return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio)
      .toAlignedRect();
}

// The rectangle in the window's units that holds the pixels of r.
inline QRect FromPixels(const QRect& r, qreal ratio) {
  if (ratio == 1.0) return r;
  return QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio)
      .toAlignedRect();
}

// The pixels a region in the window's units touches, and back.
inline QRegion ToPixels(const QRegion& region, qreal ratio) {
  if (ratio == 1.0) return region;
  QRegion pixels;
  for (const QRect& r : region) pixels += ToPixels(r, ratio);
  return pixels;
}

inline QRegion FromPixels(const QRegion& pixels, qreal ratio) {
  if (ratio == 1.0) return pixels;
  QRegion region;
  for (const QRect& r : pixels) region += FromPixels(r, ratio);
  return region;
}

}  // namespace horalux

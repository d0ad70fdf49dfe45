#pragma once

// The window's units and the pixels of its images: at a device pixel ratio
// other than 1, a rectangle of the window covers the pixels that its edges
// reach into, and the pixels are held by the rectangle of units around them.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstddef>
#include <cstring>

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

// Copies pixels between two images of the same pixel format, row by row,
// neither scaled nor blended: each pixel p of to that lies in area takes
// from's pixel p - offset. Nothing outside either image is touched.
inline void CopyPixels(QImage& to, const QRect& area, const QImage& from, QPoint offset) {
  const QRect target = area & to.rect() & from.rect().translated(offset);
  if (target.isEmpty()) return;
  const int bytesPerPixel = to.depth() / 8;
  const std::size_t rowBytes = static_cast<std::size_t>(target.width()) * bytesPerPixel;
  // Rows from the first one's address: scanLine would check for sharing on
  // every row.
  uchar* toRow =
      to.scanLine(target.top()) + static_cast<std::ptrdiff_t>(target.left()) * bytesPerPixel;
  const uchar* fromRow = from.constScanLine(target.top() - offset.y()) +
                         static_cast<std::ptrdiff_t>(target.left() - offset.x()) * bytesPerPixel;
  for (int y = target.top(); y <= target.bottom(); ++y) {
    std::memcpy(toRow, fromRow, rowBytes);
    toRow += to.bytesPerLine();
    fromRow += from.bytesPerLine();
  }
}

}  // namespace horalux

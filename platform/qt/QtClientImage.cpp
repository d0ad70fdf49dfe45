// The client image: made anew as the client area changes size, its invalid
// and erase regions, and the copy of a repainted part into it.

#include "platform/qt/QtClientImage.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/qt/QtPaintConstants.h"
#include "platform/qt/QtPixels.h"

namespace horalux {

bool QtClientImage::Fits(const QRect& client, qreal ratio, const QImage& store) {
  const QSize pixels = client.size() * ratio;
  if (!store.isNull() && sharesStore_ && image_.constBits() == store.constBits() &&
      image_.size() == pixels && image_.bytesPerLine() == store.bytesPerLine()) {
    // Shared with a copy, the image would be detached by the next painter.
    if (!image_.isDetached()) image_ = store;
    return true;
  }
  return store.isNull() && !sharesStore_ && image_.size() == pixels &&
         image_.devicePixelRatio() == ratio;
}

void QtClientImage::Remake(const QRect& client, qreal ratio, const QColor& background,
                           const QImage& store) {
  sharesStore_ = !store.isNull();
  if (sharesStore_) {
    image_ = store;
  } else {
    image_ = QImage(client.size() * ratio, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.fill(background);
  }
  // The window class repaints the whole window after every size change.
  invalid_ = client;
  erase_ = client;
}

QtClientImage::Update QtClientImage::TakeInvalid(const QRect& client) {
  const QRegion invalid = invalid_ & client;
  invalid_ = QRegion();
  if (invalid.isEmpty() || image_.isNull()) return Update{};
  const bool erase = !(erase_ & invalid).isEmpty();
  erase_ = QRegion();
  return Update{invalid, erase};
}

QRegion QtClientImage::CopyIn(const QImage& part, QPoint origin, const QRegion& pixels) {
  const qreal ratio = image_.devicePixelRatio();
  if (part.format() != image_.format() || image_.depth() != 32) {
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    painter.setClipRegion(pixels);
    painter.drawImage(origin, part);
    return FromPixels(pixels, ratio);
  }
  // Only the pixels that changed are copied and go on to the screen: a
  // second hand's rectangle is mostly the dial as it was. They are gathered
  // in bands of a few rows, each as wide as its changes.
  std::vector<QRect> bands;
  const QRect inImage = image_.rect();
  // The rows are found from the first: asked row by row, the image would
  // check every time whether it is shared.
  uchar* const imageBits = image_.bits();
  const qsizetype imageStride = image_.bytesPerLine();
  const uchar* const partBits = part.constBits();
  const qsizetype partStride = part.bytesPerLine();
  for (const QRect& r : pixels) {
    const QRect target = r & inImage & QRect(origin, part.size());
    if (target.isEmpty()) continue;
    const int width = target.width();
    int bandLeft = INT_MAX;
    int bandRight = -1;
    int bandTop = target.top();
    for (int y = target.top(); y <= target.bottom(); ++y) {
      const auto* from =
          reinterpret_cast<const std::uint32_t*>(partBits + (y - origin.y()) * partStride) +
          (target.left() - origin.x());
      auto* to = reinterpret_cast<std::uint32_t*>(imageBits + y * imageStride) + target.left();
      int first = 0;
      while (first < width && from[first] == to[first]) ++first;
      if (first < width) {
        int last = width - 1;
        while (from[last] == to[last]) --last;
        std::memcpy(to + first, from + first,
                    static_cast<std::size_t>(last - first + 1) * sizeof(std::uint32_t));
        bandLeft = std::min(bandLeft, target.left() + first);
        bandRight = std::max(bandRight, target.left() + last);
      }
      if ((y - bandTop + 1) == kChangedBandRows || y == target.bottom()) {
        if (bandRight >= 0) bands.emplace_back(QPoint(bandLeft, bandTop), QPoint(bandRight, y));
        bandLeft = INT_MAX;
        bandRight = -1;
        bandTop = y + 1;
      }
    }
  }
  // Added from the top down and from left to right, each band goes at the
  // end of the region instead of being merged into it.
  std::sort(bands.begin(), bands.end(), [](const QRect& a, const QRect& b) {
    return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
  });
  QRegion changed;
  for (const QRect& band : bands) changed += band;
  return FromPixels(changed, ratio);
}

}  // namespace horalux

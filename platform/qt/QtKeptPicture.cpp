// The picture of the face that the window keeps from one paint to the next,
// drawn once per key, size, pixel ratio and background, and the paint
// step's copy from it.

#include "platform/qt/QtKeptPicture.h"

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtPixels.h"

namespace horalux {

void QtPaintStepSurface::DrawKept(std::uint64_t key, const Rect& area, const KeptDrawing& draw) {
  const QImage* picture = keep_(key, draw);
  if (!picture) {
    QtSurface::DrawKept(key, area, draw);
    return;
  }
  // Pixel for pixel, neither scaled nor blended: the kept picture and the
  // part have the same format and pixel ratio, and the painter, which has
  // drawn nothing yet or is done with what it drew, leaves its pixels to
  // be written directly.
  const QRect source =
      ToPixels(ToQRect(area), picture->devicePixelRatio()).translated(-pixelOrigin_);
  for (const QRect& r : clip_) CopyPixels(part_, r & source, *picture, -pixelOrigin_);
}

void QtKeptPicture::SetEnabled(bool keep) {
  enabled_ = keep;
  if (!keep) picture_ = QImage();
}

bool QtKeptPicture::Has(std::uint64_t key, const QImage& image, const QColor& background) const {
  return enabled_ && key != 0 && key_ == key && !picture_.isNull() &&
         picture_.size() == image.size() &&
         picture_.devicePixelRatio() == image.devicePixelRatio() && background_ == background;
}

const QImage* QtKeptPicture::Keep(std::uint64_t key, const QImage& image, const QColor& background,
                                  const Rect& client, const KeptDrawing& draw) {
  if (!enabled_ || key == 0 || image.isNull()) {
    picture_ = QImage();
    return nullptr;
  }
  if (Has(key, image, background)) return &picture_;
  // Drawn as a repaint of the whole client area would draw it: the same
  // pixels, ratio and background. The old picture goes first, so that two
  // are never held at once.
  picture_ = QImage();
  picture_ = QImage(image.size(), image.format());
  picture_.setDevicePixelRatio(image.devicePixelRatio());
  picture_.fill(background);
  {
    QPainter painter(&picture_);
    QtSurface surface(painter);
    draw(surface, client);
  }
  key_ = key;
  background_ = background;
  return &picture_;
}

}  // namespace horalux

#include "platform/qt/QtKeptFace.h"

#include <QPainter>

#include "platform/qt/QtSurface.h"

namespace horalux {

void QtKeptFace::SetKeeping(bool keep) {
  keeping_ = keep;
  if (!keep) image_ = QImage();
}

bool QtKeptFace::Has(std::uint64_t key, const QImage& image, const QColor& background) const {
  return keeping_ && key != 0 && key_ == key && !image_.isNull() && image_.size() == image.size() &&
         image_.devicePixelRatio() == image.devicePixelRatio() && background_ == background;
}

const QImage* QtKeptFace::Keep(std::uint64_t key, const QImage& image, const QColor& background,
                               const Rect& client, const KeptDrawing& draw) {
  if (!keeping_ || key == 0 || image.isNull()) {
    image_ = QImage();
    return nullptr;
  }
  if (Has(key, image, background)) return &image_;
  // Drawn as a repaint of the whole client area would draw it: the same
  // pixels, ratio and background. The old picture goes first, so that two
  // are never held at once.
  image_ = QImage();
  image_ = QImage(image.size(), image.format());
  image_.setDevicePixelRatio(image.devicePixelRatio());
  image_.fill(background);
  {
    QPainter painter(&image_);
    QtSurface surface(painter);
    draw(surface, client);
  }
  key_ = key;
  background_ = background;
  return &image_;
}

}  // namespace horalux

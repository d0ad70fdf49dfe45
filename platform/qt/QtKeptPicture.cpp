// The picture of the face that the window keeps from one paint to the next,
// drawn once per key, size, pixel ratio and background, and the paint
// step's copy from it.

#include "platform/qt/QtKeptPicture.h"

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtPixels.h"
#include "platform/qt/QtWindowWidgets.h"

namespace horalux {

void QtWindow::PaintStepSurface::DrawKept(std::uint64_t key, const Rect& area,
                                          const KeptDrawing& draw) {
  const QImage* picture = window_.KeepPicture(key, draw);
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

void QtWindow::SetKeepsPictures(bool keep) {
  keepsPictures_ = keep;
  if (!keep) kept_ = QImage();
}

bool QtWindow::HasKeptPicture(std::uint64_t key) const {
  return keepsPictures_ && key != 0 && keptKey_ == key && !kept_.isNull() &&
         kept_.size() == image_.size() && kept_.devicePixelRatio() == image_.devicePixelRatio() &&
         keptBackground_ == background_ && !IsIconic();
}

const QImage* QtWindow::KeepPicture(std::uint64_t key, const KeptDrawing& draw) {
  // Nothing is kept for a minimised window, whose face is not on show.
  if (!keepsPictures_ || key == 0 || image_.isNull() || IsIconic()) {
    kept_ = QImage();
    return nullptr;
  }
  if (HasKeptPicture(key)) return &kept_;
  // Drawn as a repaint of the whole client area would draw it: the same
  // pixels, ratio and background. The old picture goes first, so that two
  // are never held at once.
  kept_ = QImage();
  kept_ = QImage(image_.size(), image_.format());
  kept_.setDevicePixelRatio(image_.devicePixelRatio());
  kept_.fill(background_);
  {
    QPainter painter(&kept_);
    QtSurface surface(painter);
    draw(surface, ClientRect());
  }
  keptKey_ = key;
  keptBackground_ = background_;
  return &kept_;
}

}  // namespace horalux

// The picture of the face that the window keeps from one paint to the next,
// drawn once per key, size, pixel ratio and background, and the paint
// step's copy from it.

#include "platform/qt/QtKeptPicture.h"

#include <cstddef>
#include <cstring>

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
  const qreal ratio = picture->devicePixelRatio();
  const QRect source = ToPixels(ToQRect(area), ratio).translated(-pixelOrigin_);
  const int bytesPerPixel = part_.depth() / 8;
  for (const QRect& r : clip_) {
    const QRect to = r & source & part_.rect() & picture->rect().translated(-pixelOrigin_);
    if (to.isEmpty()) continue;
    const std::size_t rowBytes = static_cast<std::size_t>(to.width()) * bytesPerPixel;
    for (int y = to.top(); y <= to.bottom(); ++y) {
      std::memcpy(part_.scanLine(y) + static_cast<std::ptrdiff_t>(to.left()) * bytesPerPixel,
                  picture->constScanLine(y + pixelOrigin_.y()) +
                      static_cast<std::ptrdiff_t>(to.left() + pixelOrigin_.x()) * bytesPerPixel,
                  rowBytes);
    }
  }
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
  const qreal ratio = image_.devicePixelRatio();
  if (keptKey_ == key && kept_.size() == image_.size() && kept_.devicePixelRatio() == ratio &&
      keptBackground_ == background_) {
    return &kept_;
  }
  // Drawn as a repaint of the whole client area would draw it: the same
  // pixels, ratio and background.
  kept_ = QImage();
  kept_ = QImage(image_.size(), image_.format());
  kept_.setDevicePixelRatio(ratio);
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

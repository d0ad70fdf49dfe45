// The window's kept face (QtKeptFace) as its paint step uses it, and the
// paint step's copy from it.

#include "platform/qt/QtKeptPicture.h"

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtPixels.h"
#include "platform/qt/QtWindow.h"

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

bool QtWindow::HasKeptPicture(std::uint64_t key) const {
  return !IsIconic() && kept_.Has(key, image_.Image(), background_);
}

const QImage* QtWindow::KeepPicture(std::uint64_t key, const KeptDrawing& draw) {
  // Nothing is kept for a minimised window, whose face is not on show.
  if (IsIconic()) {
    kept_.Drop();
    return nullptr;
  }
  return kept_.Keep(key, image_.Image(), background_, ClientRect(), draw);
}

}  // namespace horalux

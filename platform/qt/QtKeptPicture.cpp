// The window's kept face (QtKeptFace) as its paint step uses it, and the
// paint step's copy from it.

#include "platform/qt/QtKeptPicture.h"

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtPixels.h"
#include "platform/qt/QtWindow.h"

namespace horalux {

void QtPaintStepSurface::DrawPicture(const Picture& picture, const Rect& area) {
  const QImage* kept = keep_(picture);
  if (!kept) {
    QtSurface::DrawPicture(picture, area);
    return;
  }
  // Pixel for pixel, neither scaled nor blended: the kept picture and the
  // part have the same format and pixel ratio, and the painter, which has
  // drawn nothing yet or is done with what it drew, leaves its pixels to
  // be written directly.
  const QRect source = ToPixels(ToQRect(area), kept->devicePixelRatio()).translated(-pixelOrigin_);
  for (const QRect& r : clip_) CopyPixels(part_, r & source, *kept, -pixelOrigin_);
}

bool QtWindow::HasKeptPicture(const std::shared_ptr<const Picture::Content>& content) const {
  return !IsIconic() && kept_.Has(content, image_.Image(), background_);
}

const QImage* QtWindow::KeepPicture(const Picture& picture) {
  // Nothing is kept for a minimised window, whose face is not on show.
  if (IsIconic()) {
    kept_.Drop();
    return nullptr;
  }
  return kept_.Keep(picture, image_.Image(), background_, ClientRect());
}

}  // namespace horalux

// The window's kept face (QtKeptFace) as its paint step uses it, and the
// paint step's copy from it.

#include "platform/qt/QtKeptPicture.h"

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtPixels.h"
#include "platform/qt/QtWindowWidgets.h"

namespace horalux {

void QtWindow::PaintStepSurface::DrawPicture(const Picture& picture, const Rect& area) {
  const QImage* kept = window_.KeepPicture(picture);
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

void QtWindow::SetKeepsPictures(bool keep) { kept_.SetKeeping(keep); }

bool QtWindow::HasKeptPicture(const std::shared_ptr<const Picture::Content>& content) const {
  return kept_.Has(content, image_, background_) && !IsIconic();
}

const QImage* QtWindow::KeepPicture(const Picture& picture) {
  // Nothing is kept for a minimised window, whose face is not on show.
  if (IsIconic()) {
    kept_.Drop();
    return nullptr;
  }
  return kept_.Keep(picture, image_, background_, ClientRect());
}

}  // namespace horalux

// From the client image to the screen: the changed areas go straight into
// the window's backing store, and the window system's paint events are
// served from the image.

#include <QBackingStore>
#include <QPainter>
#include <QWindow>

#include "platform/qt/QtPixels.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/QtWindowWidgets.h"

namespace horalux {

void QtWindow::RequestBlit(const QRegion& region) {
  if (!client_) return;
  const QRegion needed = (region & ClientQRect()) - inPaintEvent_;
  if (needed.isEmpty()) return;
  blitPending_ += needed;
  SchedulePaint();
}

// The image's changed areas go straight into the window's backing store
// and onto the screen, without a paint event: the clock's repaint every
// second costs only the drawing and the copy. A window that is not on the
// screen gets them by a paint event once it is.
void QtWindow::FlushBlits() {
  // Inside a paint event the rest waits for the paint already scheduled.
  if (blitPending_.isEmpty() || !client_ || !frame_ || !inPaintEvent_.isEmpty()) return;
  const QRegion region = blitPending_ & ClientQRect();
  blitPending_ = QRegion();
  if (region.isEmpty()) return;
  QWindow* handle = frame_->windowHandle();
  QBackingStore* store = frame_->backingStore();
  if (image_.isNull() || !handle || !store || !handle->isExposed() || !client_->isVisible() ||
      IsIconic() || store->size() != frame_->size()) {
    client_->update(region);
    return;
  }
  const QPoint offset = client_->mapTo(frame_.data(), QPoint(0, 0));
  const QRegion target = region.translated(offset);
  store->beginPaint(target);
  QPaintDevice* device = store->paintDevice();
  auto* storeImage =
      device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  // The copy goes pixel for pixel where the client area starts on a whole
  // pixel of the backing store.
  const qreal ratio = image_.devicePixelRatio();
  const QPointF exactOffset = QPointF(offset) * ratio;
  const QPoint pixelOffset = exactOffset.toPoint();
  // An opaque image's pixels are also those of a premultiplied one: its
  // alpha is always full.
  const bool samePixels =
      storeImage && (storeImage->format() == image_.format() ||
                     (image_.format() == QImage::Format_RGB32 &&
                      (storeImage->format() == QImage::Format_ARGB32_Premultiplied ||
                       storeImage->format() == QImage::Format_ARGB32)));
  if (samePixels && storeImage->devicePixelRatio() == ratio &&
      QPointF(pixelOffset) == exactOffset) {
    for (const QRect& r : ToPixels(region, ratio)) {
      CopyPixels(*storeImage, r.translated(pixelOffset), image_, pixelOffset);
    }
  } else if (device) {
    QPainter painter(device);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) {
      painter.setClipRect(r.translated(offset));
      painter.drawImage(offset, image_);
    }
  }
  store->endPaint();
  store->flush(target, handle);
}

void QtWindow::OnPaintEvent(const QRegion& region) {
  // The image holds what the window shows, so an area that the window
  // system wants drawn again (uncovered, say) is copied from it; only the
  // invalid area needs the procedure's paint step.
  inPaintEvent_ = region;
  PaintPending();
  QPainter painter(client_);
  // One rectangle at a time: under a clip of a single rectangle the image
  // is copied to the backing store line by line, under a clip of several
  // it would be blended span by span.
  for (const QRect& r : region) {
    painter.setClipRect(r);
    if (image_.isNull()) {
      painter.fillRect(r, background_);
    } else {
      painter.drawImage(QPoint(0, 0), image_);
    }
  }
  blitPending_ -= region;
  inPaintEvent_ = QRegion();
}

}  // namespace horalux

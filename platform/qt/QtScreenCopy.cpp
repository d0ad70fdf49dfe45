// From the client image to the screen: the changed areas go straight into
// the window's backing store, and the window system's paint events are
// served from the image.

#include "platform/qt/QtScreenCopy.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include "platform/qt/QtPixels.h"

namespace horalux {

bool QtScreenCopy::Request(const QRegion& region, const QRect& client) {
  const QRegion needed = (region & client) - inPaintEvent_;
  if (needed.isEmpty()) return false;
  pending_ += needed;
  return true;
}

// The image's changed areas go straight into the window's backing store
// and onto the screen, without a paint event: the clock's repaint every
// second costs only the drawing and the copy. A window that is not on the
// screen gets them by a paint event once it is.
void QtScreenCopy::Flush(const QImage& image, QWidget& frame, QWidget& clientWidget, bool iconic) {
  // Inside a paint event the rest waits for the paint already scheduled.
  if (pending_.isEmpty() || !inPaintEvent_.isEmpty()) return;
  const QRegion region = pending_ & clientWidget.rect();
  pending_ = QRegion();
  if (region.isEmpty()) return;
  QWindow* handle = frame.windowHandle();
  QBackingStore* store = frame.backingStore();
  if (image.isNull() || !handle || !store || !handle->isExposed() || !clientWidget.isVisible() ||
      iconic || store->size() != frame.size()) {
    clientWidget.update(region);
    return;
  }
  const QPoint offset = clientWidget.mapTo(&frame, QPoint(0, 0));
  const QRegion target = region.translated(offset);
  store->beginPaint(target);
  QPaintDevice* device = store->paintDevice();
  auto* storeImage =
      device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  // The copy goes pixel for pixel where the client area starts on a whole
  // pixel of the backing store.
  const qreal ratio = image.devicePixelRatio();
  const QPointF exactOffset = QPointF(offset) * ratio;
  const QPoint pixelOffset = exactOffset.toPoint();
  // An opaque image's pixels are also those of a premultiplied one: its
  // alpha is always full.
  const bool samePixels =
      storeImage && (storeImage->format() == image.format() ||
                     (image.format() == QImage::Format_RGB32 &&
                      (storeImage->format() == QImage::Format_ARGB32_Premultiplied ||
                       storeImage->format() == QImage::Format_ARGB32)));
  if (samePixels && storeImage->devicePixelRatio() == ratio &&
      QPointF(pixelOffset) == exactOffset) {
    for (const QRect& r : ToPixels(region, ratio)) {
      CopyPixels(*storeImage, r.translated(pixelOffset), image, pixelOffset);
    }
  } else if (device) {
    QPainter painter(device);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) {
      painter.setClipRect(r.translated(offset));
      painter.drawImage(offset, image);
    }
  }
  store->endPaint();
  store->flush(target, handle);
}

void QtScreenCopy::EndPaintEvent(QWidget& clientWidget, const QImage& image,
                                 const QColor& background) {
  const QRegion region = inPaintEvent_;
  QPainter painter(&clientWidget);
  // One rectangle at a time: under a clip of a single rectangle the image
  // is copied to the backing store line by line, under a clip of several
  // it would be blended span by span.
  for (const QRect& r : region) {
    painter.setClipRect(r);
    if (image.isNull()) {
      painter.fillRect(r, background);
    } else {
      painter.drawImage(QPoint(0, 0), image);
    }
  }
  pending_ -= region;
  inPaintEvent_ = QRegion();
}

}  // namespace horalux

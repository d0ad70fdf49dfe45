// From the client image to the screen. Where the backing store keeps its
// pixels in an image of its own that stays where it is from one paint to
// the next (X11, and the offscreen platform of the tests), the client image
// is the client area's part of that image: the paint step draws straight
// into the backing store and only the flush remains. Elsewhere (Wayland,
// whose buffers change hands with the compositor) the changed areas are
// copied into the backing store, and the window system's paint events are
// served from the image.

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QWindow>

#include "platform/qt/QtPixels.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/QtWindowWidgets.h"

namespace horalux {

QImage QtWindow::StorePixels(QSize pixels, qreal ratio) const {
  if (!frame_ || !client_ || pixels.isEmpty()) return QImage();
  static const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
  static const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
  QBackingStore* store = frame_->backingStore();
  if (!(onX11 || offscreen) || !store || !frame_->windowHandle() ||
      store->size() != frame_->size() || frame_->testAttribute(Qt::WA_TranslucentBackground)) {
    return QImage();
  }
  QPaintDevice* device = store->paintDevice();
  if (!device || device->devType() != QInternal::Image) return QImage();
  auto* storeImage = static_cast<QImage*>(device);
  // The store clears where a paint begins only in an image whose alpha
  // shows: the offscreen store in any image with alpha, the X11 store for
  // a window of a visual with alpha (a translucent one). The opaque X11
  // window is painted in the premultiplied format, its alpha always full.
  const QImage::Format format = storeImage->format();
  if (format != QImage::Format_RGB32 && !(onX11 && format == QImage::Format_ARGB32_Premultiplied)) {
    return QImage();
  }
  // The pixels must lie at whole pixels of the store, of the same ratio.
  const QPointF exactOffset = QPointF(client_->mapTo(frame_.data(), QPoint(0, 0))) * ratio;
  const QPoint offset = exactOffset.toPoint();
  if (storeImage->devicePixelRatio() != ratio || QPointF(offset) != exactOffset ||
      !storeImage->rect().contains(QRect(offset, pixels))) {
    return QImage();
  }
  // Through the constant bits: the store's own image must not be detached.
  const uchar* first = storeImage->constBits() + offset.y() * storeImage->bytesPerLine() +
                       offset.x() * (storeImage->depth() / 8);
  QImage shared(const_cast<uchar*>(first), pixels.width(), pixels.height(),
                storeImage->bytesPerLine(), format);
  shared.setDevicePixelRatio(ratio);
  return shared;
}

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
  // A store made anew (its window resized) leaves the image to be made
  // anew and painted whole.
  if (imageIsStore_) {
    const uchar* const shared = image_.constBits();
    EnsureImage();
    if (image_.constBits() != shared) {
      client_->update();
      return;
    }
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
  if (imageIsStore_) {
    // The pixels are in the store already (EnsureImage made sure the image
    // is still the store's); beginning the paint marks them for the flush.
  } else if (samePixels && storeImage->devicePixelRatio() == ratio &&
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
  // Shared with the store, the image is what the store holds already; a
  // paint elsewhere (a grab of the widget) still gets a copy.
  QBackingStore* store = frame_ ? frame_->backingStore() : nullptr;
  const bool intoStore = imageIsStore_ && store && painter.paintEngine() &&
                         painter.paintEngine()->paintDevice() == store->paintDevice();
  // One rectangle at a time: under a clip of a single rectangle the image
  // is copied to the backing store line by line, under a clip of several
  // it would be blended span by span.
  for (const QRect& r : intoStore ? QRegion() : region) {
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

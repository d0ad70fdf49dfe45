// From the client image to the screen. Where the backing store keeps its
// pixels in an image of its own that stays where it is from one paint to
// the next (X11, and the offscreen platform of the tests), the client image
// is the client area's part of that image: the paint step draws straight
// into the backing store and only the flush remains. Elsewhere (Wayland,
// whose buffers change hands with the compositor) the changed areas are
// copied into the backing store, and the window system's paint events are
// served from the image. On X11 the changed areas then go to the window
// past Qt's store (QtX11Put).

#include "platform/qt/QtScreenCopy.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include "platform/qt/QtPixels.h"

namespace horalux {

namespace {

QImage* StoreImage(QPaintDevice* device) {
  return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

// Copies region of image (of the client area, at offset in the frame)
// into the store's paint device.
void CopyIntoStore(const QImage& image, QPaintDevice* device, const QRegion& region,
                   QPoint offset) {
  QImage* store = StoreImage(device);
  // The copy goes pixel for pixel where the client area starts on a whole
  // pixel of the backing store.
  const qreal ratio = image.devicePixelRatio();
  const QPointF exactOffset = QPointF(offset) * ratio;
  const QPoint pixelOffset = exactOffset.toPoint();
  // An opaque image's pixels are also those of a premultiplied one: its
  // alpha is always full.
  const bool samePixels = store && (store->format() == image.format() ||
                                    (image.format() == QImage::Format_RGB32 &&
                                     (store->format() == QImage::Format_ARGB32_Premultiplied ||
                                      store->format() == QImage::Format_ARGB32)));
  if (samePixels && store->devicePixelRatio() == ratio && QPointF(pixelOffset) == exactOffset) {
    for (const QRect& r : ToPixels(region, ratio)) {
      CopyPixels(*store, r.translated(pixelOffset), image, pixelOffset);
    }
  } else if (device) {
    QPainter painter(device);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) {
      painter.setClipRect(r.translated(offset));
      painter.drawImage(offset, image);
    }
  }
}

}  // namespace

QImage QtScreenCopy::StorePixels(QWidget& frame, QWidget& clientWidget, QSize pixels, qreal ratio) {
  if (pixels.isEmpty()) return QImage();
  static const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
  static const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
  QBackingStore* store = frame.backingStore();
  if (!(onX11 || offscreen) || !store || !frame.windowHandle() || store->size() != frame.size() ||
      frame.testAttribute(Qt::WA_TranslucentBackground)) {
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
  const QPointF exactOffset = QPointF(clientWidget.mapTo(&frame, QPoint(0, 0))) * ratio;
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
void QtScreenCopy::Flush(const QImage& image, QWidget& frame, QWidget& clientWidget, bool iconic,
                         const std::function<bool()>& stillShared) {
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
  if (stillShared && !stillShared()) {
    clientWidget.update();
    return;
  }
  const QPoint offset = clientWidget.mapTo(&frame, QPoint(0, 0));
  const QRegion target = region.translated(offset);
  // Under a scale of Qt's own, the store's picture is given as an image
  // that shares its pixels, renewed only when a paint begins: before, it
  // may be that of a picture the store no longer holds. Its format and
  // width are still those of the store.
  const QImage* before = StoreImage(store->paintDevice());
  const bool direct = before && put_.Takes(*before, *handle);
  // Put straight onto the window, the store is told of the whole client
  // area: a single rectangle, which it need not grow tick by tick, and what
  // a flush of its own brings up to date wherever the flush reaches.
  store->beginPaint(direct ? QRegion(clientWidget.rect().translated(offset)) : target);
  QPaintDevice* device = store->paintDevice();
  QImage* storeImage = StoreImage(device);
  if (!stillShared) CopyIntoStore(image, device, region, offset);
  // Shared, the pixels are in the store already; beginning the paint marks
  // them for the flush.
  store->endPaint();
  if (direct && storeImage) {
    put_.Put(*storeImage, ToPixels(target, storeImage->devicePixelRatio()));
  } else {
    store->flush(target, handle);
  }
}

void QtScreenCopy::EndPaintEvent(QWidget& clientWidget, QBackingStore* store, const QImage& image,
                                 bool sharesStore, const QColor& background) {
  const QRegion region = inPaintEvent_;
  QPainter painter(&clientWidget);
  // Shared with the store, the image is what the store holds already; a
  // paint elsewhere (a grab of the widget) still gets a copy.
  const bool intoStore = sharesStore && store && painter.paintEngine() &&
                         painter.paintEngine()->paintDevice() == store->paintDevice();
  // One rectangle at a time: under a clip of a single rectangle the image
  // is copied to the backing store line by line, under a clip of several
  // it would be blended span by span.
  for (const QRect& r : intoStore ? QRegion() : region) {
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

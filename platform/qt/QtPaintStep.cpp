// The window's painting: the procedure's Paint recorded and drawn where it
// is needed into a picture of the area it repaints, which goes into the
// client image (QtClientImage) and from there to the screen (QtScreenCopy);
// the device contexts' painter; the icon's paint step.

#include <QMetaObject>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <utility>

#include "framework/ForwardingSurface.h"
#include "platform/qt/QtConversions.h"
#include "platform/qt/QtFewRectangles.h"
#include "platform/qt/QtKeptPicture.h"
#include "platform/qt/QtPaintRecording.h"
#include "platform/qt/QtPixels.h"
#include "platform/qt/QtPolygonFill.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/QtWindowWidgets.h"

namespace horalux {
namespace {

// The largest multiple of step not above v.
int Floor(int v, int step) { return v >= 0 ? v / step * step : -((-v + step - 1) / step * step); }

// The paint step draws on a picture of just the area it repaints. The
// rasteriser then works only on that area, not on every pixel of a large
// figure such as the dial behind a second hand; and what is drawn, the
// hands drawn through a device context included, lands only inside the
// update region, as on a classic paint DC. Antialiased edges outside the
// region are therefore never blended over themselves a second time.
//
// The picture's corner, the one returned for an update region of the box,
// lies where a whole number of the window's units is a whole number of
// pixels, so that everything is drawn on it at the very pixels of a picture
// of the whole window; at a ratio without such a place nearby, the picture
// is of the whole window.
//
// Where the image is the backing store's (direct), the paint step draws
// straight into it, clipped to the same pixels: no picture of the area, no
// copy back, and the pixels drawn are those of a repaint of the whole
// window.
QPoint CanvasOrigin(const QRect& box, qreal ratio, bool direct) {
  const int grid = PixelGrid(ratio);
  if (direct || grid == 0) return QPoint(0, 0);
  return QPoint(Floor(box.left(), grid), Floor(box.top(), grid));
}

}  // namespace

void QtWindow::SetBackgroundColor(ColorRef color) { background_ = ToQColor(color); }

void QtWindow::EnsureImage() {
  if (!client_ || painters_.InStep()) return;
  const qreal ratio = client_->devicePixelRatioF();
  const QImage store =
      frame_ ? QtScreenCopy::StorePixels(*frame_, *client_, client_->size() * ratio, ratio)
             : QImage();
  if (image_.Fits(ClientQRect(), ratio, store)) return;
  // Surfaces still open take a painter on the new image when next they draw.
  painters_.DropShared();
  image_.Remake(ClientQRect(), ratio, background_, store);
  shownFigures_.Forget();
}

void QtWindow::InvalidateRect(std::optional<Rect> area, bool erase) {
  if (destroyed_ || !client_) return;
  const QRect r = area ? ToQRect(*area).intersected(ClientQRect()) : ClientQRect();
  if (r.isEmpty()) return;
  image_.Invalidate(r, erase);
  SchedulePaint();
}

void QtWindow::ValidateRect(std::optional<Rect> area) {
  const QRect r = area ? ToQRect(*area) : ClientQRect();
  image_.Validate(r);
}

void QtWindow::UpdateWindow() {
  if (destroyed_ || !client_ || !image_.HasInvalid()) return;
  PaintPending();
  // Onto the screen at once as well.
  FlushBlits();
  // The paint that the invalidation scheduled would find nothing left to
  // do; the loop need not run it.
  if (paintScheduled_ && !image_.HasInvalid() && !screenCopy_.IsPending() && paintTimer_) {
    paintTimer_->stop();
    paintScheduled_ = false;
  }
}

void QtWindow::SchedulePaint() {
  if (paintScheduled_ || destroyed_ || !frame_) return;
  paintScheduled_ = true;
  // As the classic desktop paints once its queue is empty: after what the
  // event loop holds now. A timer of no delay, which UpdateWindow can take
  // back when it has painted everything itself.
  if (!paintTimer_) {
    paintTimer_ = new QTimer(frame_);
    paintTimer_->setSingleShot(true);
    paintTimer_->setInterval(0);
    QObject::connect(paintTimer_, &QTimer::timeout, frame_, [this] {
      paintScheduled_ = false;
      PaintPending();
      FlushBlits();
    });
  }
  paintTimer_->start();
}

void QtWindow::PaintPending() {
  if (painters_.InStep() || destroyed_ || !client_ || !client_->isVisible()) return;
  EnsureImage();
  const QtClientImage::Update update = image_.TakeInvalid(ClientQRect());
  if (update.region.isEmpty()) return;
  painters_.BeginStep(false);
  // The procedure paints the update region; what it draws is recorded, and
  // drawn once the part of the region that needs it is known.
  QtPaintRecording recording;
  RecordPaint(update.region, recording);
  const QRegion region = shownFigures_.AreaToRepaint(update.region, update.erase, recording,
                                                     HasKeptPicture(recording.kept), ClientQRect());
  if (region.isEmpty()) {
    painters_.EndStep();
    return;
  }
  const QRegion changed = DrawRecording(region, update.erase, recording);
  painters_.EndStep();
  // Each rectangle is a request to the window system, and the image holds
  // what the window shows around the changes as well: the changes go in a
  // few rectangles of a little more.
  RequestBlit(InFewRectangles(changed) & ClientQRect());
}

void QtWindow::RecordPaint(const QRegion& invalid, QtPaintRecording& recording) {
  const qreal ratio = image_.Image().devicePixelRatio();
  const QRect box = FromPixels(ToPixels(invalid, ratio).boundingRect(), ratio) & ClientQRect();
  QtRecordingSurface recorder(recording);
  painters_.SetRecording(&recording);
  procedure_.Paint(recorder, ToRect(box));
  painters_.SetRecording(nullptr);
}

QRegion QtWindow::DrawRecording(const QRegion& region, bool erase,
                                const QtPaintRecording& recording) {
  const QImage& image = image_.Image();
  const qreal ratio = image.devicePixelRatio();
  // Regions are in the window's units, the images in pixels of the screen.
  // Every pixel the update region touches is painted again whole: a pixel
  // painted in part, as a clip in the window's units would paint it where
  // its edges fall between pixels, would blend differently than in a
  // repaint of the whole window.
  const QRegion pixels = ToPixels(region, ratio);
  const QRect pixelBox = pixels.boundingRect();
  const QRect box = FromPixels(pixelBox, ratio) & ClientQRect();
  const bool direct = image_.SharesStore();
  const QPoint origin = CanvasOrigin(box, ratio, direct);
  const QPoint pixelOrigin = ToPixels(QRect(origin, QSize(1, 1)), ratio).topLeft();
  const QRect canvas = QRect(pixelOrigin, pixelBox.bottomRight());
  // Erased, the update region starts as the background whatever the image
  // held; only the picture's pixels inside the region are ever drawn on or
  // copied back, so the rest of it need not hold anything.
  QImage part;
  if (!direct) {
    part = erase ? QImage(canvas.size(), image.format()) : image.copy(canvas);
    part.setDevicePixelRatio(ratio);
  }
  QImage& canvasImage = direct ? image_.Image() : part;
  {
    QPainter painter(&canvasImage);
    // The clip and the erasing in pixels.
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    const QRegion clip = pixels.translated(-pixelOrigin);
    // Erasing before the clip is set fills each rectangle plainly rather
    // than through the clip's spans. A kept picture drawn first covers the
    // whole region anyway.
    if (erase && !HasKeptPicture(recording.kept)) {
      for (const QRect& r : clip) painter.fillRect(r, background_);
    }
    painter.setClipRegion(clip);
    painter.resetTransform();
    painter.translate(-origin);
    painters_.SetStepPainter(&painter);
    QtPaintStepSurface surface(painter, canvasImage, pixelOrigin, clip, image.rect(),
                               [this](const Picture& picture) { return KeepPicture(picture); });
    for (const auto& step : recording.steps) step(surface, painter);
    painters_.SetStepPainter(nullptr);
  }
  return direct ? FromPixels(pixels, ratio) & ClientQRect()
                : image_.CopyIn(part, pixelOrigin, pixels);
}

// ---------------------------------------------------------------------------
// The copy to the screen.

void QtWindow::RequestBlit(const QRegion& region) {
  if (client_ && screenCopy_.Request(region, ClientQRect())) SchedulePaint();
}

void QtWindow::FlushBlits() {
  if (!client_ || !frame_) return;
  std::function<bool()> stillShared;
  if (image_.SharesStore()) {
    stillShared = [this] {
      const uchar* const shared = image_.Image().constBits();
      EnsureImage();
      return image_.Image().constBits() == shared;
    };
  }
  screenCopy_.Flush(image_.Image(), *frame_, *client_, IsIconic(), stillShared);
}

void QtWindow::OnPaintEvent(const QRegion& region) {
  // The image holds what the window shows, so an area that the window
  // system wants drawn again (uncovered, say) is copied from it; only the
  // invalid area needs the procedure's paint step.
  screenCopy_.BeginPaintEvent(region);
  PaintPending();
  screenCopy_.EndPaintEvent(*client_, frame_ ? frame_->backingStore() : nullptr, image_.Image(),
                            image_.SharesStore(), background_);
  // Qt puts the frame on the screen as the paint event ends.
  if (!firstFrameDone_) FirstFrameDone();
}

// ---------------------------------------------------------------------------
// Device contexts.

std::unique_ptr<DrawingSurface> QtWindow::GetDC() {
  // Once the window is gone, a surface that draws nowhere.
  if (destroyed_ || !client_) return std::make_unique<ForwardingSurface>();
  QtDeviceContextHost& host = *this;
  return std::make_unique<QtDcSurface>(host);
}

QPainter* QtWindow::DcPainter() {
  if (destroyed_ || !client_) return nullptr;
  // Inside the paint step a surface shares the paint step's painter: an
  // image has one painter at a time.
  if (painters_.NeedsShared()) EnsureImage();
  return painters_.ForDeviceContext(image_.Image());
}

void QtWindow::DcReleased(const QRect& touched) {
  painters_.Closed();
  // Inside the paint step the drawing stays within the update region, which
  // reaches the screen with the rest of the paint.
  if (!destroyed_ && !painters_.InStep() && !touched.isEmpty()) RequestBlit(QRegion(touched));
}

// ---------------------------------------------------------------------------
// The icon.

void QtWindow::AfterFirstFrame(std::function<void()> action) {
  if (!frame_ || destroyed_) return;
  if (!firstFrameDone_) {
    afterFirstFrame_.push_back(std::move(action));
    return;
  }
  QMetaObject::invokeMethod(frame_, std::move(action), Qt::QueuedConnection);
}

void QtWindow::FirstFrameDone() {
  firstFrameDone_ = true;
  if (!frame_ || destroyed_) return;
  // Queued: the frame goes to the screen after the paint event, and
  // nothing that waited should come before it.
  for (std::function<void()>& action : std::exchange(afterFirstFrame_, {})) {
    QMetaObject::invokeMethod(frame_, std::move(action), Qt::QueuedConnection);
  }
}

void QtWindow::UpdateIcon() {
  if (destroyed_ || !frame_ || !client_ || painters_.InStep() || client_->size().isEmpty()) return;
  // A paint step of its own, of the dial only: the window's image may be
  // behind while the minimised window gets no paint events. The window
  // counts as minimised for it, so the clock draws no second hand, which
  // would change the picture every second.
  const QImage picture = QtWindowIcon::Paint(client_->size(), background_,
                                             [this](QPainter& painter, const QtFillTarget& fill) {
                                               painters_.BeginStep(true);
                                               painters_.SetStepPainter(&painter);
                                               QtSurface surface(painter, &fill);
                                               procedure_.Paint(surface, ClientRect());
                                               painters_.EndStep();
                                             });
  if (!picture.isNull()) icon_.Offer(picture, *frame_);
}

}  // namespace horalux

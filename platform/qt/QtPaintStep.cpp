// The client image and the paint step: the invalid and erase regions, the
// procedure's Paint into a picture of the area it repaints, the copy into
// the image and from the image to the window's backing store; the device
// contexts that draw into the image outside the paint step; the icon.

#include <QBackingStore>
#include <QIcon>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtFigureArea.h"
#include "platform/qt/QtSurface.h"
#include "platform/qt/QtWindowWidgets.h"
#include "shell/framework/ForwardingSurface.h"

namespace horalux {
namespace {

// The icon the desktop shows for the window.
constexpr int kIconPixels = 64;
// How often the icon is made anew: the minute hand moves in it.
constexpr int kIconRefreshMilliseconds = 30000;

// The pixels of an image at the given device pixel ratio that a rectangle
// in the window's units covers.
QRect ToPixels(const QRect& r, qreal ratio) {
  if (ratio == 1.0) return r;
  return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio)
      .toAlignedRect();
}

// The largest multiple of step not above v.
int Floor(int v, int step) { return v >= 0 ? v / step * step : -((-v + step - 1) / step * step); }

// The rectangle in the window's units that holds the pixels of r.
QRect FromPixels(const QRect& r, qreal ratio) {
  if (ratio == 1.0) return r;
  return QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio)
      .toAlignedRect();
}

// The pixels a region in the window's units touches, and back.
QRegion ToPixels(const QRegion& region, qreal ratio) {
  if (ratio == 1.0) return region;
  QRegion pixels;
  for (const QRect& r : region) pixels += ToPixels(r, ratio);
  return pixels;
}

QRegion FromPixels(const QRegion& pixels, qreal ratio) {
  if (ratio == 1.0) return pixels;
  QRegion region;
  for (const QRect& r : pixels) region += FromPixels(r, ratio);
  return region;
}

}  // namespace

// What the procedure of a paint step drew, in order, to be drawn once the
// area that needs it is known: each step draws on the paint step's surface
// or, as a device context does, on its painter.
struct QtWindow::PaintRecording {
  std::vector<std::function<void(DrawingSurface&, QPainter&)>> steps;
  // The kept picture drawn first, 0 when none was.
  std::uint64_t keptKey = 0;
  // Besides that picture, only filled polygons were drawn, all through
  // device contexts: the window's figures.
  bool onlyFigures = true;
  std::vector<Figure> figures;

  void AddStep(std::function<void(DrawingSurface&, QPainter&)> step) {
    onlyFigures = false;
    steps.push_back(std::move(step));
  }
};

// The surface the procedure paints on: it records every call.
class QtWindow::RecordingSurface : public DrawingSurface {
 public:
  explicit RecordingSurface(PaintRecording& recording) : recording_(recording) {}

  void Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) override {
    Add([=](DrawingSurface& s) { s.Ellipse(bounds, pen, brush); });
  }
  void Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) override {
    Add([=](DrawingSurface& s) { s.Rectangle(bounds, pen, brush); });
  }
  void RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight, const Pen& pen,
                 const Brush& brush) override {
    Add([=](DrawingSurface& s) { s.RoundRect(bounds, cornerWidth, cornerHeight, pen, brush); });
  }
  void Polyline(std::span<const Point> points, const Pen& pen, const Brush& brush) override {
    Add([=, copy = std::vector<Point>(points.begin(), points.end())](DrawingSurface& s) {
      s.Polyline(copy, pen, brush);
    });
  }
  void PolyPolygon(std::span<const Point> points, std::span<const int> counts, const Pen& pen,
                   const Brush& brush) override {
    Add([=, copy = std::vector<Point>(points.begin(), points.end()),
         sizes = std::vector<int>(counts.begin(), counts.end())](DrawingSurface& s) {
      s.PolyPolygon(copy, sizes, pen, brush);
    });
  }
  void Polygon(std::span<const Point> points, const Brush& brush) override {
    Add([=, copy = std::vector<Point>(points.begin(), points.end())](DrawingSurface& s) {
      s.Polygon(copy, brush);
    });
  }
  void MoveTo(int x, int y) override {
    Add([=](DrawingSurface& s) { s.MoveTo(x, y); });
  }
  void LineTo(int x, int y) override {
    Add([=](DrawingSurface& s) { s.LineTo(x, y); });
  }
  void FillRect(const Rect& r, ColorRef color) override {
    Add([=](DrawingSurface& s) { s.FillRect(r, color); });
  }
  void DrawKept(std::uint64_t key, const Rect& area, const KeptDrawing& draw) override {
    const bool first = recording_.steps.empty();
    Add([=](DrawingSurface& s) { s.DrawKept(key, area, draw); });
    if (first && key != 0) {
      recording_.keptKey = key;
      recording_.onlyFigures = true;
    }
  }

 private:
  void Add(std::function<void(DrawingSurface&)> drawing) {
    recording_.AddStep(
        [drawing = std::move(drawing)](DrawingSurface& s, QPainter&) { drawing(s); });
  }

  PaintRecording& recording_;
};

// A surface for drawing outside the paint step: it draws into the client
// image without the paint step's clipping, and has the area it drew on
// copied to the screen when it is released. Each call takes the image's
// painter anew, since the paint step may take the image over in between.
class QtWindow::DcSurface : public DrawingSurface {
 public:
  explicit DcSurface(QtWindow& window) : window_(window) { ++window_.openDcs_; }
  ~DcSurface() override { window_.ReleaseDc(touched_); }
  DcSurface(const DcSurface&) = delete;
  DcSurface& operator=(const DcSurface&) = delete;

  // Each drawing takes copies of what it draws, since a paint step that
  // records it draws it later.
  void Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) override {
    Draw(Box(bounds), pen, [=](QtSurface& s) { s.Ellipse(bounds, pen, brush); });
  }
  void Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) override {
    Draw(Box(bounds), pen, [=](QtSurface& s) { s.Rectangle(bounds, pen, brush); });
  }
  void RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight, const Pen& pen,
                 const Brush& brush) override {
    Draw(Box(bounds), pen,
         [=](QtSurface& s) { s.RoundRect(bounds, cornerWidth, cornerHeight, pen, brush); });
  }
  void Polyline(std::span<const Point> points, const Pen& pen, const Brush& brush) override {
    Draw(Around(points), pen,
         [=, copy = std::vector<Point>(points.begin(), points.end())](QtSurface& s) {
           s.Polyline(copy, pen, brush);
         });
  }
  void PolyPolygon(std::span<const Point> points, std::span<const int> counts, const Pen& pen,
                   const Brush& brush) override {
    Draw(Around(points), pen,
         [=, copy = std::vector<Point>(points.begin(), points.end()),
          sizes = std::vector<int>(counts.begin(), counts.end())](QtSurface& s) {
           s.PolyPolygon(copy, sizes, pen, brush);
         });
  }
  void Polygon(std::span<const Point> points, const Brush& brush) override {
    if (PaintRecording* recording = window_.recording_) {
      const bool figures = recording->onlyFigures;
      Figure figure{std::vector<Point>(points.begin(), points.end()), brush.color};
      Record([=, copy = figure.points](QtSurface& s) { s.Polygon(copy, brush); });
      recording->onlyFigures = figures && brush.style == BrushStyle::Solid;
      recording->figures.push_back(std::move(figure));
      return;
    }
    Draw(Around(points), kNoPen, [&](QtSurface& s) { s.Polygon(points, brush); });
  }
  void MoveTo(int x, int y) override { position_ = Point{x, y}; }
  void LineTo(int x, int y) override {
    const QRect line = QRect(QPoint(position_.x, position_.y), QPoint(x, y)).normalized();
    Draw(line, Pen{}, [=](QtSurface& s) { s.LineTo(x, y); });
    position_ = Point{x, y};
  }
  void FillRect(const Rect& r, ColorRef color) override {
    Draw(Box(r), kNoPen, [=](QtSurface& s) { s.FillRect(r, color); });
  }

 private:
  static constexpr Pen kNoPen{PenStyle::Null, 0, 0};

  static QRect Box(const Rect& r) {
    return QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
                 QPoint(std::max(r.left, r.right), std::max(r.top, r.bottom)));
  }
  static QRect Around(std::span<const Point> points) {
    QRect box;
    for (const Point& p : points) box |= QRect(p.x, p.y, 1, 1);
    return box;
  }
  // While the paint step records, a drawing is recorded as made here: from
  // the current position, leaving the painter as it was.
  void Record(std::function<void(QtSurface&)> drawing) {
    window_.recording_->AddStep(
        [position = position_, drawing = std::move(drawing)](DrawingSurface&, QPainter& painter) {
          painter.save();
          QtSurface surface(painter);
          surface.MoveTo(position.x, position.y);
          drawing(surface);
          painter.restore();
        });
  }
  template <typename Drawing>
  void Draw(const QRect& figure, const Pen& pen, Drawing drawing) {
    if (window_.recording_) {
      Record(drawing);
      return;
    }
    // Drawn outside the paint step, it is more than the figures the window
    // knows it shows.
    if (!window_.InPaintStep()) window_.shownFiguresKnown_ = false;
    QPainter* painter = window_.DcPainter();
    if (!painter) return;
    // A wide pen reaches half its width beyond the figure, antialiasing a
    // pixel more.
    const int reach = (pen.style == PenStyle::Null ? 0 : std::max(pen.width, 1)) / 2 + 2;
    touched_ |= figure.adjusted(-reach, -reach, reach, reach);
    painter->save();
    // Outside the paint step a device context draws on the whole client
    // area; inside it, on the update region only.
    if (!window_.InPaintStep()) painter->setClipping(false);
    QtSurface surface(*painter);
    surface.MoveTo(position_.x, position_.y);
    drawing(surface);
    painter->restore();
  }

  QtWindow& window_;
  Point position_;
  QRect touched_;
};

// The surface of the paint step: the picture of the area being repainted,
// whose top left corner is pixelOrigin, in pixels of the window's image.
// It copies kept pictures from the window.
class QtWindow::PaintStepSurface : public QtSurface {
 public:
  // clip: the pixels of part that the paint step repaints.
  PaintStepSurface(QtWindow& window, QPainter& painter, QImage& part, QPoint pixelOrigin,
                   const QRegion& clip)
      : QtSurface(painter), window_(window), part_(part), pixelOrigin_(pixelOrigin), clip_(clip) {}

  void DrawKept(std::uint64_t key, const Rect& area, const KeptDrawing& draw) override {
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

 private:
  QtWindow& window_;
  QImage& part_;
  QPoint pixelOrigin_;
  const QRegion& clip_;
};

void QtWindow::SetBackgroundColor(ColorRef color) { background_ = ToQColor(color); }

void QtWindow::SetKeepsPictures(bool keep) {
  keepsPictures_ = keep;
  if (!keep) kept_ = QImage();
}

bool QtWindow::HasKeptPicture(std::uint64_t key) const {
  return keepsPictures_ && key != 0 && keptKey_ == key && !kept_.isNull() &&
         kept_.size() == image_.size() && kept_.devicePixelRatio() == image_.devicePixelRatio() &&
         keptBackground_ == background_ && !IsIconic();
}

QRegion QtWindow::AreaToRepaint(const QRegion& region, bool erase,
                                const PaintRecording& recording) {
  // The kept picture as it was, and over it only the window's figures: of
  // the update region, only where a figure left or came has to be drawn
  // again. Elsewhere the region shows the picture, or a figure that stayed
  // where it was, before and after.
  const bool figuresOnly = erase && recording.keptKey != 0 && recording.onlyFigures;
  const bool narrowed = figuresOnly && shownFiguresKnown_ && HasKeptPicture(recording.keptKey);
  QRegion area = region;
  if (narrowed) {
    QRegion changed;
    for (const Figure& shown : shownFigures_) {
      if (std::find(recording.figures.begin(), recording.figures.end(), shown) ==
          recording.figures.end()) {
        changed += FigureArea(shown.points);
      }
    }
    for (const Figure& drawn : recording.figures) {
      if (std::find(shownFigures_.begin(), shownFigures_.end(), drawn) == shownFigures_.end()) {
        changed += FigureArea(drawn.points);
      }
    }
    area &= changed;
  }
  // What the window shows is known after a repaint of all of it, and after
  // a repaint of just what changed in what was known.
  shownFiguresKnown_ = figuresOnly && (narrowed || (QRegion(ClientQRect()) - region).isEmpty());
  shownFigures_ = recording.figures;
  return area;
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

// ---------------------------------------------------------------------------
// Painting.

void QtWindow::EnsureImage() {
  if (!client_ || painting_) return;
  const qreal ratio = client_->devicePixelRatioF();
  const QSize pixels = client_->size() * ratio;
  if (image_.size() == pixels && image_.devicePixelRatio() == ratio) return;
  // Surfaces still open take a painter on the new image when next they draw.
  dcPainter_.reset();
  image_ = QImage(pixels, QImage::Format_RGB32);
  image_.setDevicePixelRatio(ratio);
  image_.fill(background_);
  shownFiguresKnown_ = false;
  // The window class repaints the whole window after every size change.
  invalid_ = ClientQRect();
  erase_ = ClientQRect();
}

void QtWindow::InvalidateRect(std::optional<Rect> area, bool erase) {
  if (destroyed_ || !client_) return;
  const QRect r = area ? ToQRect(*area).intersected(ClientQRect()) : ClientQRect();
  if (r.isEmpty()) return;
  invalid_ += r;
  if (erase) erase_ += r;
  SchedulePaint();
}

void QtWindow::ValidateRect(std::optional<Rect> area) {
  const QRect r = area ? ToQRect(*area) : ClientQRect();
  invalid_ -= r;
  erase_ -= r;
}

void QtWindow::UpdateWindow() {
  if (destroyed_ || !client_ || invalid_.isEmpty()) return;
  PaintPending();
  // Onto the screen at once as well.
  FlushBlits();
}

void QtWindow::SchedulePaint() {
  if (paintScheduled_ || destroyed_ || !frame_) return;
  paintScheduled_ = true;
  // As the classic desktop paints once its queue is empty: after what the
  // event loop holds now.
  QMetaObject::invokeMethod(
      frame_,
      [this] {
        paintScheduled_ = false;
        PaintPending();
        FlushBlits();
      },
      Qt::QueuedConnection);
}

void QtWindow::PaintPending() {
  if (painting_ || destroyed_ || !client_ || !client_->isVisible()) return;
  EnsureImage();
  const QRegion invalid = invalid_ & ClientQRect();
  invalid_ = QRegion();
  if (invalid.isEmpty() || image_.isNull()) return;
  // The classic paint step erases the whole update region when any part of
  // it asked for erasing.
  const bool erase = !(erase_ & invalid).isEmpty();
  erase_ = QRegion();
  const qreal ratio = image_.devicePixelRatio();
  painting_ = true;
  dcPainter_.reset();
  // The procedure paints the update region; what it draws is recorded, and
  // drawn once the part of the region that needs it is known.
  PaintRecording recording;
  {
    const QRect box = FromPixels(ToPixels(invalid, ratio).boundingRect(), ratio) & ClientQRect();
    RecordingSurface recorder(recording);
    recording_ = &recording;
    procedure_.Paint(recorder, ToRect(box));
    recording_ = nullptr;
  }
  const QRegion region = AreaToRepaint(invalid, erase, recording);
  if (region.isEmpty()) {
    painting_ = false;
    return;
  }
  // Regions are in the window's units, the images in pixels of the screen.
  // Every pixel the update region touches is painted again whole: a pixel
  // painted in part, as a clip in the window's units would paint it where
  // its edges fall between pixels, would blend differently than in a
  // repaint of the whole window.
  const QRegion pixels = ToPixels(region, ratio);
  const QRect pixelBox = pixels.boundingRect();
  const QRect box = FromPixels(pixelBox, ratio) & ClientQRect();
  // The paint step draws on a picture of just the area it repaints. The
  // rasteriser then works only on that area, not on every pixel of a large
  // figure such as the dial behind a second hand; and what is drawn, the
  // hands drawn through a device context included, lands only inside the
  // update region, as on a classic paint DC. Antialiased edges outside the
  // region are therefore never blended over themselves a second time.
  //
  // The picture's corner lies where a whole number of the window's units is
  // a whole number of pixels, so that everything is drawn on it at the very
  // pixels of a picture of the whole window; at a ratio without such a
  // place nearby, the picture is of the whole window.
  const int grid = PixelGrid(ratio);
  const QPoint origin =
      grid == 0 ? QPoint(0, 0) : QPoint(Floor(box.left(), grid), Floor(box.top(), grid));
  const QPoint pixelOrigin = ToPixels(QRect(origin, QSize(1, 1)), ratio).topLeft();
  const QRect canvas = QRect(pixelOrigin, pixelBox.bottomRight());
  // Erased, the update region starts as the background whatever the image
  // held; only the picture's pixels inside the region are ever drawn on or
  // copied back, so the rest of it need not hold anything.
  QImage part;
  if (erase) {
    part = QImage(canvas.size(), image_.format());
  } else {
    part = image_.copy(canvas);
  }
  part.setDevicePixelRatio(ratio);
  {
    QPainter painter(&part);
    // The clip and the erasing in pixels.
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    const QRegion clip = pixels.translated(-pixelOrigin);
    // Erasing before the clip is set fills each rectangle plainly rather
    // than through the clip's spans. A kept picture drawn first covers the
    // whole region anyway.
    if (erase && !HasKeptPicture(recording.keptKey)) {
      for (const QRect& r : clip) painter.fillRect(r, background_);
    }
    painter.setClipRegion(clip);
    painter.resetTransform();
    painter.translate(-origin);
    paintPainter_ = &painter;
    PaintStepSurface surface(*this, painter, part, pixelOrigin, clip);
    for (const auto& step : recording.steps) step(surface, painter);
    paintPainter_ = nullptr;
  }
  const QRegion changed = CopyIntoImage(part, pixelOrigin, pixels);
  painting_ = false;
  RequestBlit(changed);
}

QRegion QtWindow::CopyIntoImage(const QImage& part, QPoint origin, const QRegion& pixels) {
  const qreal ratio = image_.devicePixelRatio();
  if (part.format() != image_.format() || image_.depth() != 32) {
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    painter.setClipRegion(pixels);
    painter.drawImage(origin, part);
    return FromPixels(pixels, ratio);
  }
  // Only the pixels that changed are copied and go on to the screen: a
  // second hand's rectangle is mostly the dial as it was. They are gathered
  // in bands of a few rows, each as wide as its changes.
  constexpr int kBandRows = 8;
  QRegion changed;
  const QRect inImage = image_.rect();
  for (const QRect& r : pixels) {
    const QRect target = r & inImage & QRect(origin, part.size());
    if (target.isEmpty()) continue;
    const int width = target.width();
    int bandLeft = INT_MAX;
    int bandRight = -1;
    int bandTop = target.top();
    for (int y = target.top(); y <= target.bottom(); ++y) {
      const auto* from =
          reinterpret_cast<const std::uint32_t*>(part.constScanLine(y - origin.y())) +
          (target.left() - origin.x());
      auto* to = reinterpret_cast<std::uint32_t*>(image_.scanLine(y)) + target.left();
      int first = 0;
      while (first < width && from[first] == to[first]) ++first;
      if (first < width) {
        int last = width - 1;
        while (from[last] == to[last]) --last;
        std::memcpy(to + first, from + first,
                    static_cast<std::size_t>(last - first + 1) * sizeof(std::uint32_t));
        bandLeft = std::min(bandLeft, target.left() + first);
        bandRight = std::max(bandRight, target.left() + last);
      }
      if ((y - bandTop + 1) == kBandRows || y == target.bottom()) {
        if (bandRight >= 0) changed += QRect(QPoint(bandLeft, bandTop), QPoint(bandRight, y));
        bandLeft = INT_MAX;
        bandRight = -1;
        bandTop = y + 1;
      }
    }
  }
  return FromPixels(changed, ratio);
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
    const int bytesPerPixel = image_.depth() / 8;
    for (const QRect& r : ToPixels(region, ratio)) {
      const QRect from = r & image_.rect();
      const QRect to = from.translated(pixelOffset) & storeImage->rect();
      if (to.isEmpty()) continue;
      const std::size_t rowBytes = static_cast<std::size_t>(to.width()) * bytesPerPixel;
      for (int y = to.top(); y <= to.bottom(); ++y) {
        std::memcpy(
            storeImage->scanLine(y) + static_cast<std::ptrdiff_t>(to.left()) * bytesPerPixel,
            image_.constScanLine(y - pixelOffset.y()) +
                static_cast<std::ptrdiff_t>(to.left() - pixelOffset.x()) * bytesPerPixel,
            rowBytes);
      }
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

std::unique_ptr<DrawingSurface> QtWindow::GetDC() {
  // Once the window is gone, a surface that draws nowhere.
  if (destroyed_ || !client_) return std::make_unique<ForwardingSurface>();
  return std::make_unique<DcSurface>(*this);
}

QPainter* QtWindow::DcPainter() {
  if (destroyed_ || !client_) return nullptr;
  // Inside the paint step a surface shares the paint step's painter: an
  // image has one painter at a time.
  if (paintPainter_) return paintPainter_;
  if (!dcPainter_) {
    EnsureImage();
    if (image_.isNull()) return nullptr;
    dcPainter_ = std::make_unique<QPainter>(&image_);
  }
  return dcPainter_.get();
}

void QtWindow::ReleaseDc(const QRect& touched) {
  if (openDcs_ > 0 && --openDcs_ == 0) dcPainter_.reset();
  // Inside the paint step the drawing stays within the update region, which
  // reaches the screen with the rest of the paint.
  if (!destroyed_ && !painting_ && !touched.isEmpty()) RequestBlit(QRegion(touched));
}

void QtWindow::StartIconRefresh() {
  if (!frame_ || destroyed_) return;
  if (!iconRefresh_) {
    iconRefresh_ = new QTimer(frame_);
    iconRefresh_->setObjectName(QStringLiteral("icon refresh"));
    QObject::connect(iconRefresh_, &QTimer::timeout, frame_, [this] { UpdateIcon(); });
  }
  iconRefresh_->start(kIconRefreshMilliseconds);
  // After the paint the first showing asked for.
  QMetaObject::invokeMethod(
      frame_, [this] { UpdateIcon(); }, Qt::QueuedConnection);
}

void QtWindow::UpdateIcon() {
  if (destroyed_ || !frame_ || !client_ || painting_ || client_->size().isEmpty()) return;
  // A paint step of its own, of the whole client area, into a picture: the
  // window's image may be behind while the minimised window gets no paint
  // events. A large window is painted smaller, at a few times the icon's
  // size, since the icon shows no more of it.
  constexpr int kLargest = 8 * kIconPixels;
  const QSize client = client_->size();
  const QSize size =
      client.width() > kLargest || client.height() > kLargest
          ? client.scaled(kLargest, kLargest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
          : client;
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(background_);
  painting_ = true;
  dcPainter_.reset();
  {
    QPainter painter(&picture);
    if (size != client) {
      painter.scale(static_cast<qreal>(size.width()) / client.width(),
                    static_cast<qreal>(size.height()) / client.height());
    }
    paintPainter_ = &painter;
    QtSurface surface(painter);
    procedure_.Paint(surface, ClientRect());
    paintPainter_ = nullptr;
  }
  painting_ = false;

  QPixmap icon(kIconPixels, kIconPixels);
  icon.fill(Qt::transparent);
  {
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = picture.size().scaled(kIconPixels, kIconPixels, Qt::KeepAspectRatio);
    const QRect place(
        QPoint((kIconPixels - fitted.width()) / 2, (kIconPixels - fitted.height()) / 2), fitted);
    painter.drawImage(place, picture);
  }
  icon_ = icon.toImage();
  frame_->setWindowIcon(QIcon(icon));
}

}  // namespace horalux

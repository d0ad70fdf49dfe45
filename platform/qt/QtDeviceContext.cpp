// The device contexts of the window: surfaces that draw into the client
// image outside the paint step and have what they drew copied to the
// screen, and that share the paint step's painter, or are recorded by it,
// inside it.

#include <QPainter>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "framework/ForwardingSurface.h"
#include "platform/qt/QtPaintRecording.h"
#include "platform/qt/QtSurface.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/QtWindowWidgets.h"

namespace horalux {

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
      Figure figure{std::vector<Point>(points.begin(), points.end()), brush.color};
      PaintRecording::Step step =
          Recorded([=, copy = figure.points](QtSurface& s) { s.Polygon(copy, brush); });
      recording->AddFigure(std::move(step), std::move(figure), brush.style == BrushStyle::Solid);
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
  PaintRecording::Step Recorded(std::function<void(QtSurface&)> drawing) const {
    return
        [position = position_, drawing = std::move(drawing)](DrawingSurface&, QPainter& painter) {
          painter.save();
          QtSurface surface(painter);
          surface.MoveTo(position.x, position.y);
          drawing(surface);
          painter.restore();
        };
  }
  template <typename Drawing>
  void Draw(const QRect& figure, const Pen& pen, Drawing drawing) {
    if (window_.recording_) {
      window_.recording_->AddOther(Recorded(drawing));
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

}  // namespace horalux

// The device contexts of the window: surfaces that draw into the client
// image outside the paint step and have what they drew copied to the
// screen, and that share the paint step's painter, or are recorded by it,
// inside it.

#include "platform/qt/QtDeviceContext.h"

#include <algorithm>
#include <vector>

namespace horalux {
namespace {

constexpr Pen kNoPen{PenStyle::Null, 0, 0};

QRect Box(const Rect& r) {
  return QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
               QPoint(std::max(r.left, r.right), std::max(r.top, r.bottom)));
}

QRect Around(std::span<const Point> points) {
  QRect box;
  for (const Point& p : points) box |= QRect(p.x, p.y, 1, 1);
  return box;
}

}  // namespace

// Each drawing takes copies of what it draws, since a paint step that
// records it draws it later.
void QtDcSurface::Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) {
  Draw(Box(bounds), pen, [=](QtSurface& s) { s.Ellipse(bounds, pen, brush); });
}

void QtDcSurface::Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) {
  Draw(Box(bounds), pen, [=](QtSurface& s) { s.Rectangle(bounds, pen, brush); });
}

void QtDcSurface::RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight, const Pen& pen,
                            const Brush& brush) {
  Draw(Box(bounds), pen,
       [=](QtSurface& s) { s.RoundRect(bounds, cornerWidth, cornerHeight, pen, brush); });
}

void QtDcSurface::Polyline(std::span<const Point> points, const Pen& pen, const Brush& brush) {
  Draw(Around(points), pen,
       [=, copy = std::vector<Point>(points.begin(), points.end())](QtSurface& s) {
         s.Polyline(copy, pen, brush);
       });
}

void QtDcSurface::PolyPolygon(std::span<const Point> points, std::span<const int> counts,
                              const Pen& pen, const Brush& brush) {
  Draw(Around(points), pen,
       [=, copy = std::vector<Point>(points.begin(), points.end()),
        sizes = std::vector<int>(counts.begin(), counts.end())](QtSurface& s) {
         s.PolyPolygon(copy, sizes, pen, brush);
       });
}

void QtDcSurface::Polygon(std::span<const Point> points, const Brush& brush) {
  if (QtPaintRecording* recording = host_.DcRecording()) {
    QtFigure figure{std::vector<Point>(points.begin(), points.end()), brush.color};
    QtPaintRecording::Step step =
        Recorded([=, copy = figure.points](QtSurface& s) { s.Polygon(copy, brush); });
    recording->AddFigure(std::move(step), std::move(figure), brush.style == BrushStyle::Solid);
    return;
  }
  Draw(Around(points), kNoPen, [&](QtSurface& s) { s.Polygon(points, brush); });
}

void QtDcSurface::LineTo(int x, int y) {
  const QRect line = QRect(QPoint(position_.x, position_.y), QPoint(x, y)).normalized();
  Draw(line, Pen{}, [=](QtSurface& s) { s.LineTo(x, y); });
  position_ = Point{x, y};
}

void QtDcSurface::FillRect(const Rect& r, ColorRef color) {
  Draw(Box(r), kNoPen, [=](QtSurface& s) { s.FillRect(r, color); });
}

QtPaintRecording::Step QtDcSurface::Recorded(std::function<void(QtSurface&)> drawing) const {
  return [position = position_, drawing = std::move(drawing)](DrawingSurface& step,
                                                              QPainter& painter) {
    painter.save();
    // The step's own fill, where the step has one.
    const auto* stepSurface = dynamic_cast<const QtSurface*>(&step);
    QtSurface surface(painter, stepSurface ? stepSurface->FillTarget() : nullptr);
    surface.MoveTo(position.x, position.y);
    drawing(surface);
    painter.restore();
  };
}

void QtDcSurface::Draw(const QRect& figure, const Pen& pen,
                       const std::function<void(QtSurface&)>& drawing) {
  if (QtPaintRecording* recording = host_.DcRecording()) {
    recording->AddOther(Recorded(drawing));
    return;
  }
  // Drawn outside the paint step, it is more than the figures the window
  // knows it shows.
  const bool inPaintStep = host_.DcInPaintStep();
  if (!inPaintStep) host_.DcDrewOutsidePaintStep();
  QPainter* painter = host_.DcPainter();
  if (!painter) return;
  // A wide pen reaches half its width beyond the figure, antialiasing a
  // pixel more.
  const int reach = (pen.style == PenStyle::Null ? 0 : std::max(pen.width, 1)) / 2 + 2;
  touched_ |= figure.adjusted(-reach, -reach, reach, reach);
  painter->save();
  // Outside the paint step a device context draws on the whole client
  // area; inside it, on the update region only.
  if (!inPaintStep) painter->setClipping(false);
  QtSurface surface(*painter);
  surface.MoveTo(position_.x, position_.y);
  drawing(surface);
  painter->restore();
}

}  // namespace horalux

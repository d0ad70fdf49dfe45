#include "platform/qt/QtSurface.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/qt/QtConversions.h"
#include "platform/qt/QtCoveredStroke.h"
#include "platform/qt/QtOutlineCuts.h"
#include "platform/qt/QtPaintConstants.h"
#include "platform/qt/QtPolygonFill.h"

namespace horalux {

namespace {

// Pixel centres: the point GDI addresses as (x, y) is the middle of the
// pixel square that starts there.
QPointF Centre(const Point& p) { return QPointF(p.x + 0.5, p.y + 0.5); }

bool IsThin(const Pen& pen) { return pen.width <= 1; }

// The part of the painter's logical plane that can show: the device, and
// within it the clip, if any.
QRectF VisibleArea(const QPainter& painter) {
  // A device's width and height are its logical size or, for an image of a
  // pixel ratio above 1, its size in pixels, which is larger: either way
  // the rectangle holds all of the device.
  const QPaintDevice* device = painter.device();
  QRectF visible =
      painter.transform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
  if (painter.hasClipping()) visible = visible.intersected(painter.clipBoundingRect());
  return visible;
}

// The area a solid pen covers along path: a one-pixel pen keeps the corners
// of a figure square (a corner sharper than 60 degrees is cut off, rather
// than running out in a spike), a wider pen is round at its ends and joins,
// as wide GDI pens are. Strokes are filled as areas rather than drawn as
// lines so that thin and wide pens alike cover exactly their geometric
// extent.
// Only the part of the outline that can
// reach into what shows is stroked: stroking is the costly part of a
// repaint, a repaint of a second hand's rectangle needs only a sliver of
// the dial's rim, and a figure may run far outside the window.
QPainterPath StrokeOf(const QPainter& painter, const QPainterPath& path, const Pen& pen) {
  QPainterPathStroker stroker;
  if (IsThin(pen)) {
    stroker.setWidth(1.0);
    stroker.setCapStyle(Qt::SquareCap);
    stroker.setJoinStyle(Qt::SvgMiterJoin);
  } else {
    stroker.setWidth(pen.width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
  }
  if (painter.transform().type() > QTransform::TxTranslate) return stroker.createStroke(path);
  const double margin = std::max(pen.width, 1) + kStrokeMargin;
  const QRectF keep = VisibleArea(painter).adjusted(-margin, -margin, margin, margin);
  if (keep.contains(path.controlPointRect())) return stroker.createStroke(path);
  return stroker.createStroke(OutlineWithin(path, keep));
}

// Sets the painter's antialiasing for one call and puts it back after.
class AntialiasingScope {
 public:
  AntialiasingScope(QPainter& painter, bool on)
      : painter_(painter), was_(painter.testRenderHint(QPainter::Antialiasing)) {
    painter_.setRenderHint(QPainter::Antialiasing, on);
  }
  ~AntialiasingScope() { painter_.setRenderHint(QPainter::Antialiasing, was_); }
  AntialiasingScope(const AntialiasingScope&) = delete;
  AntialiasingScope& operator=(const AntialiasingScope&) = delete;

 private:
  QPainter& painter_;
  bool was_;
};

// Fills what path encloses: in the paint step, an outline of straight edges
// by the step's own fill (QtPolygonFill.h). Otherwise only the part of the
// outline that can reach into what shows is rasterised as it is, so a
// figure that runs far outside the window costs no more than the stretch of
// it inside.
void FillArea(QPainter& painter, const QPainterPath& whole, const QColor& color,
              const QtFillTarget* fill) {
  if (fill && FillStraightOutline(*fill, painter, whole, color)) return;
  if (painter.transform().type() > QTransform::TxTranslate) {
    painter.fillPath(whole, color);
    return;
  }
  const QRectF keep =
      VisibleArea(painter).adjusted(-kFillMargin, -kFillMargin, kFillMargin, kFillMargin);
  if (keep.isEmpty()) return;
  const double pixelRatio = painter.device()->devicePixelRatio();
  const QPainterPath cut = CutAtGrid(whole, pixelRatio, keep);
  if (keep.contains(whole.controlPointRect())) {
    painter.fillPath(cut, color);
  } else {
    painter.fillPath(FlattenOutside(cut, pixelRatio, keep), color);
  }
}

// The corners of a path of straight lines, one closed polygon after
// another; empty when it has curves or more than kLargestMeasuredPolygon
// corners, which are not measured.
std::vector<QPointF> Corners(const QPainterPath& path) {
  std::vector<QPointF> corners;
  if (path.elementCount() > kLargestMeasuredPolygon) return {};
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isCurveTo()) return {};
    corners.emplace_back(e.x, e.y);
  }
  return corners;
}

// How wide the area of a polygon path is at its narrowest, measured across
// each of its edges: the extent of all its corners along the edge's
// normal. Every point the path encloses lies within half of any such width
// of its outline (a ray from the point along the normal meets the outline
// before it leaves the band the corners span). Infinite when not measured.
double NarrowestWidth(const std::vector<QPointF>& corners) {
  double narrowest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < corners.size(); ++i) {
    const QPointF edge = corners[i] - corners[i - 1];
    const double length = std::hypot(edge.x(), edge.y());
    if (length == 0) continue;
    const QPointF normal(-edge.y() / length, edge.x() / length);
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const QPointF& c : corners) {
      const double along = QPointF::dotProduct(c, normal);
      low = std::min(low, along);
      high = std::max(high, along);
    }
    narrowest = std::min(narrowest, high - low);
  }
  return narrowest;
}

// Whether path is a single outline: one move, then only lines and curves.
bool OneSubpath(const QPainterPath& path) {
  for (int i = 1; i < path.elementCount(); ++i)
    if (path.elementAt(i).isMoveTo()) return false;
  return path.elementCount() > 0;
}

// The brush fills what path encloses, then the pen's stroke lies over it.
// The painter's own pen and brush play no part. A wide pen that covers all
// of a polygon's area, as a pen wider than the polygon does
// (kPenCoversFillMargin), leaves nothing of the fill to show: every pixel
// the fill would touch is the pen's colour after the stroke, and the fill
// is not drawn.
void DrawFigure(QPainter& painter, const QPainterPath& path, const Pen& pen, const Brush& brush,
                const QtFillTarget* fill) {
  AntialiasingScope antialiased(painter, true);
  const bool widePen = pen.style == PenStyle::Solid && !IsThin(pen);
  // Measured only where a wide pen may cover the fill.
  const std::vector<QPointF> corners = widePen ? Corners(path) : std::vector<QPointF>();
  const bool covered = widePen && NarrowestWidth(corners) <= pen.width - kPenCoversFillMargin;
  if (brush.style == BrushStyle::Solid && !covered)
    FillArea(painter, path, ToQColor(brush.color), fill);
  if (covered && OneSubpath(path) && painter.transform().type() <= QTransform::TxTranslate) {
    QPainterPathStroker stroker;
    stroker.setWidth(pen.width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath stroke =
        CoveredConvexStroke(corners, stroker.createStroke(path), pen.width / 2.0);
    if (!stroke.isEmpty()) {
      FillArea(painter, stroke, ToQColor(pen.color), fill);
      return;
    }
  }
  if (pen.style == PenStyle::Solid)
    FillArea(painter, StrokeOf(painter, path, pen), ToQColor(pen.color), fill);
}

// A box figure. Its outline runs through the centres of the box's edge
// pixels; addOutline adds the figure's outline within that rectangle to a
// path. A box turned the wrong way round is turned back, and a box without
// width or height draws nothing.
template <typename AddOutline>
void DrawBox(QPainter& painter, const Rect& bounds, const Pen& pen, const Brush& brush,
             const QtFillTarget* fill, AddOutline addOutline) {
  const int left = std::min(bounds.left, bounds.right);
  const int right = std::max(bounds.left, bounds.right);
  const int top = std::min(bounds.top, bounds.bottom);
  const int bottom = std::max(bounds.top, bounds.bottom);
  if (left == right || top == bottom) return;
  const QRectF outline(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
  if (outline.width() > 0 && outline.height() > 0) {
    QPainterPath path;
    addOutline(path, outline);
    DrawFigure(painter, path, pen, brush, fill);
    return;
  }
  // A box one pixel wide or high encloses nothing, and its outline folds
  // back on itself into a line or a point. The pen covers that line widened
  // by half its width: a one-pixel pen exactly the box's pixels, a wider pen
  // a bar with round ends.
  if (pen.style == PenStyle::Null) return;
  const double half = IsThin(pen) ? 0.5 : pen.width / 2.0;
  const QRectF covered = outline.adjusted(-half, -half, half, half);
  QPainterPath area;
  if (IsThin(pen)) {
    area.addRect(covered);
  } else {
    area.addRoundedRect(covered, half, half);
  }
  AntialiasingScope antialiased(painter, true);
  FillArea(painter, area, ToQColor(pen.color), fill);
}

// One segment of a one-pixel line, from a up to but not including b, as a
// GDI line is drawn. The end is pulled back by one step along the major
// axis, so that it is the centre of the last pixel the line covers, and
// square caps then cover the first and the last pixel whole. A segment one
// step long is its first pixel alone; a segment of no length draws nothing.
void DrawThinSegment(QPainter& painter, const Point& a, const Point& b, ColorRef color,
                     const QtFillTarget* fill) {
  const int dx = b.x - a.x;
  const int dy = b.y - a.y;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) return;
  QPainterPath area;
  if (steps == 1) {
    area.addRect(QRectF(a.x, a.y, 1, 1));
  } else {
    const QPointF start = Centre(a);
    QPainterPath line(start);
    line.lineTo(start.x() + dx * (steps - 1.0) / steps, start.y() + dy * (steps - 1.0) / steps);
    area = StrokeOf(painter, line, Pen{PenStyle::Solid, 1, color});
  }
  FillArea(painter, area, ToQColor(color), fill);
}

// Whether every corner of box lies inside the ellipse that fills outline.
// An ellipse is convex, so the whole box then lies inside it.
bool InsideEllipse(const QRectF& box, const QRectF& outline) {
  const double a = outline.width() / 2.0;
  const double b = outline.height() / 2.0;
  const QPointF centre = outline.center();
  for (const QPointF& corner :
       {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
    const double dx = (corner.x() - centre.x()) / a;
    const double dy = (corner.y() - centre.y()) / b;
    if (dx * dx + dy * dy > 1.0) return false;
  }
  return true;
}

// A repaint of a small area deep inside a large ellipse, such as the dial
// behind a second hand, meets neither the ellipse's edge nor its pen: every
// pixel there is wholly covered by the fill, whose antialiased coverage is
// then full, and the pen's stroke covers none of them. Filling the area
// plainly draws exactly the pixels the whole figure draws there, without
// rasterising the figure. Returns false, having drawn nothing, when the
// painter's clip reaches near the ellipse's edge.
bool DrawnWithinInterior(QPainter& painter, const Rect& bounds, const Pen& pen,
                         const Brush& brush) {
  if (!painter.hasClipping() || painter.transform().type() > QTransform::TxTranslate) return false;
  const int left = std::min(bounds.left, bounds.right);
  const int right = std::max(bounds.left, bounds.right);
  const int top = std::min(bounds.top, bounds.bottom);
  const int bottom = std::max(bounds.top, bounds.bottom);
  const QRectF outline(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
  if (outline.width() <= 0 || outline.height() <= 0) return false;
  // The pen's half width, and room for how far the curves the rasteriser
  // draws may stray from the true ellipse.
  const double halfPen = pen.style == PenStyle::Solid ? (IsThin(pen) ? 0.5 : pen.width / 2.0) : 0.0;
  const double reach =
      halfPen + kEllipseReach + kEllipseReachPerSize * std::max(outline.width(), outline.height());
  const QRectF clip = painter.clipBoundingRect();
  if (clip.isEmpty()) return false;
  // Each area is filled a pixel wider than the clip's rectangle: on a
  // screen of a fractional pixel ratio the clip's edges fall within pixels,
  // and the fill must cover the clip's pixels whole. The clip keeps the
  // fill inside it.
  std::vector<QRect> areas;
  if (InsideEllipse(clip.adjusted(-reach, -reach, reach, reach), outline)) {
    areas.push_back(clip.toAlignedRect().adjusted(-1, -1, 1, 1));
  } else {
    // The rectangles of a clip that is not a rectangle may each lie
    // inside where their bounding box does not.
    const QRegion region = painter.clipRegion();
    for (const QRect& r : region) {
      const QRect area = r.adjusted(-1, -1, 1, 1);
      if (!InsideEllipse(QRectF(area).adjusted(-reach, -reach, reach, reach), outline)) {
        return false;
      }
      areas.push_back(area);
    }
  }
  if (brush.style == BrushStyle::Solid) {
    AntialiasingScope aliased(painter, false);
    const QColor color = ToQColor(brush.color);
    for (const QRect& r : areas) painter.fillRect(r, color);
  }
  return true;
}

void AddPolygon(QPainterPath& path, std::span<const Point> vertices) {
  if (vertices.empty()) return;
  path.moveTo(Centre(vertices[0]));
  for (std::size_t i = 1; i < vertices.size(); ++i) path.lineTo(Centre(vertices[i]));
  path.closeSubpath();
}

}  // namespace

void QtSurface::Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) {
  if (DrawnWithinInterior(painter_, bounds, pen, brush)) return;
  DrawBox(painter_, bounds, pen, brush, fill_,
          [](QPainterPath& path, const QRectF& outline) { path.addEllipse(outline); });
}

void QtSurface::Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) {
  DrawBox(painter_, bounds, pen, brush, fill_,
          [](QPainterPath& path, const QRectF& outline) { path.addRect(outline); });
}

void QtSurface::RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight, const Pen& pen,
                          const Brush& brush) {
  // The radii are half the corner ellipse. Qt cuts a radius beyond half the
  // figure to it, and makes a plain rectangle for a radius of 0 or less.
  DrawBox(painter_, bounds, pen, brush, fill_, [&](QPainterPath& path, const QRectF& outline) {
    path.addRoundedRect(outline, cornerWidth / 2.0, cornerHeight / 2.0, Qt::AbsoluteSize);
  });
}

void QtSurface::Polyline(std::span<const Point> points, const Pen& pen, const Brush&) {
  if (pen.style == PenStyle::Null || points.size() < 2) return;
  AntialiasingScope antialiased(painter_, true);
  if (IsThin(pen)) {
    for (std::size_t i = 1; i < points.size(); ++i)
      DrawThinSegment(painter_, points[i - 1], points[i], pen.color, fill_);
    return;
  }
  QPainterPath path(Centre(points[0]));
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(Centre(points[i]));
  FillArea(painter_, StrokeOf(painter_, path, pen), ToQColor(pen.color), fill_);
}

void QtSurface::PolyPolygon(std::span<const Point> points, std::span<const int> counts,
                            const Pen& pen, const Brush& brush) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  std::size_t next = 0;
  for (int count : counts) {
    const std::size_t taken =
        std::min(static_cast<std::size_t>(std::max(count, 0)), points.size() - next);
    AddPolygon(path, points.subspan(next, taken));
    next += taken;
  }
  DrawFigure(painter_, path, pen, brush, fill_);
}

void QtSurface::Polygon(std::span<const Point> points, const Brush& brush) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  AddPolygon(path, points);
  DrawFigure(painter_, path, Pen{PenStyle::Null, 0, 0}, brush, fill_);
}

void QtSurface::MoveTo(int x, int y) { current_ = Point{x, y}; }

void QtSurface::LineTo(int x, int y) {
  const Point end{x, y};
  {
    AntialiasingScope antialiased(painter_, true);
    DrawThinSegment(painter_, current_, end, Rgb(0, 0, 0), fill_);
  }
  current_ = end;
}

void QtSurface::FillRect(const Rect& r, ColorRef color) {
  if (r.IsEmpty()) return;
  AntialiasingScope aliased(painter_, false);
  painter_.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(color));
}

}  // namespace horalux

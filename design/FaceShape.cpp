/*
 * Turns the finished pixel figures of a face into calls on a DrawingSurface, one call per shape.
 * MakeFaceShape picks the class for a kind, and the caller then fills the shape: SetBounds for the
 * kinds made of corners, AddPoint and AddPolyCount with separately set totals for the kinds made
 * of points. Draw only reads what was stored. Because those totals are set independently of the
 * arrays, the point-based kinds limit them to what was really added before any element is read.
 */
#include "design/FaceShape.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace horalux {

namespace {

// The clamp works on the int before the cast: 40000 becomes 32767, where a bare cast would wrap to
// -25536.
std::int16_t SaturateInt16(int value) {
  return static_cast<std::int16_t>(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

// A pen 3 wide on corners (10, 10, 50, 50) gives (7, 7, 53, 53).
Rect FaceShape::ShapeBounds() const {
  const int w = pen_.width.x;
  return Rect{left_ - w, top_ - w, right_ + w, bottom_ + w};
}

Pen FaceShape::SurfacePen() const {
  return Pen{pen_.style == kPenNull ? PenStyle::Null : PenStyle::Solid, pen_.width.x, pen_.color};
}

Brush FaceShape::SurfaceBrush() const {
  return Brush{brush_.style == kBrushHollow ? BrushStyle::Hollow : BrushStyle::Solid, brush_.color};
}

void FaceShape::StoreCorners(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  left_ = x1;
  top_ = y1;
  right_ = x2;
  bottom_ = y2;
}

void FaceEllipse::SetBounds(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                            std::int16_t, std::int16_t) {
  StoreCorners(x1, y1, x2, y2);
  cornerWidth_ = 0;
  cornerHeight_ = 0;
}

void FaceEllipse::Draw(DrawingSurface& dc) const {
  dc.Ellipse(Bounds(), SurfacePen(), SurfaceBrush());
}

void FaceRectangle::SetBounds(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                              std::int16_t, std::int16_t) {
  StoreCorners(x1, y1, x2, y2);
  cornerWidth_ = 0;
  cornerHeight_ = 0;
}

void FaceRectangle::Draw(DrawingSurface& dc) const {
  dc.Rectangle(Bounds(), SurfacePen(), SurfaceBrush());
}

void FaceRoundRect::SetBounds(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                              std::int16_t x3, std::int16_t y3) {
  StoreCorners(x1, y1, x2, y2);
  // The int16 operands are promoted to int, so the doubling cannot overflow before it is
  // saturated. With x1 = 10 and x3 = 18 the width is 16; with x1 = -20000 and x3 = 20000 the 80000
  // is held at 32767. An x3 left of x1 gives a negative width, stored as it is.
  cornerWidth_ = SaturateInt16((x3 - x1) * 2);
  cornerHeight_ = SaturateInt16((y3 - y1) * 2);
}

void FaceRoundRect::Draw(DrawingSurface& dc) const {
  dc.RoundRect(Bounds(), cornerWidth_, cornerHeight_, SurfacePen(), SurfaceBrush());
}

void FacePointShape::SetBounds(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                               std::int16_t) {}

bool FacePointShape::AddPoint(std::int16_t x, std::int16_t y) {
  if (pointsAdded_ >= kMaxPoints) return false;
  points_[static_cast<std::size_t>(pointsAdded_)] = ShapePoint{x, y};
  // The inside-out starting bounds let the first point set both sides without a special case: (5,
  // 8) gives (5, 8, 5, 8). Every added point counts here, even one that a smaller PointCount later
  // leaves undrawn.
  left_ = std::min(left_, x);
  top_ = std::min(top_, y);
  right_ = std::max(right_, x);
  bottom_ = std::max(bottom_, y);
  ++pointsAdded_;
  return true;
}

void FacePointShape::CopyPoints(int count, std::array<Point, kMaxPoints>& out) const {
  // The assert vanishes in builds with NDEBUG, so each caller limits count itself.
  assert(count >= 0 && count <= pointsAdded_);
  for (int i = 0; i < count; ++i) {
    const ShapePoint& p = points_[static_cast<std::size_t>(i)];
    out[static_cast<std::size_t>(i)] = Point{p.x, p.y};
  }
}

void FacePolyline::Draw(DrawingSurface& dc) const {
  // With 3 points added, a PointCount of 5 draws 3 and one of -1 draws 0.
  const int count = std::clamp<int>(pointCount_, 0, pointsAdded_);
  std::array<Point, kMaxPoints> points;
  CopyPoints(count, points);
  dc.Polyline(std::span<const Point>(points.data(), static_cast<std::size_t>(count)), SurfacePen(),
              SurfaceBrush());
}

bool FacePolyPolygon::AddPolyCount(std::int16_t c) {
  if (countsAdded_ >= kMaxPolyCounts) return false;
  polyCounts_[static_cast<std::size_t>(countsAdded_)] = c;
  ++countsAdded_;
  return true;
}

int FacePolyPolygon::DrawnCounts(std::array<int, kMaxPolyCounts>& out) const {
  const int polygons = std::clamp<int>(polyCount_, 0, countsAdded_);
  // Polygons take their points in sequence from one shared supply. With 10 points and counts 4,
  // -2, 5, 6 the result is 4, 0, 5, 1: the last polygon gets only what is left.
  int pointsLeft = pointsAdded_;
  for (int i = 0; i < polygons; ++i) {
    const int wanted = std::max<int>(polyCounts_[static_cast<std::size_t>(i)], 0);
    const int taken = std::min(wanted, pointsLeft);
    out[static_cast<std::size_t>(i)] = taken;
    pointsLeft -= taken;
  }
  return polygons;
}

void FacePolyPolygon::Draw(DrawingSurface& dc) const {
  std::array<int, kMaxPolyCounts> counts;
  const int polygons = DrawnCounts(counts);
  // DrawnCounts keeps this sum within the points added, which is what CopyPoints requires.
  int used = 0;
  for (int i = 0; i < polygons; ++i) used += counts[static_cast<std::size_t>(i)];
  std::array<Point, kMaxPoints> points;
  CopyPoints(used, points);
  dc.PolyPolygon(std::span<const Point>(points.data(), static_cast<std::size_t>(used)),
                 std::span<const int>(counts.data(), static_cast<std::size_t>(polygons)),
                 SurfacePen(), SurfaceBrush());
}

std::unique_ptr<FaceShape> MakeFaceShape(ShapeKind kind, const LogPen& pen, const LogBrush& brush) {
  switch (kind) {
    case ShapeKind::Ellipse:
      return std::make_unique<FaceEllipse>(pen, brush);
    case ShapeKind::Rectangle:
      return std::make_unique<FaceRectangle>(pen, brush);
    case ShapeKind::RoundRect:
      return std::make_unique<FaceRoundRect>(pen, brush);
    case ShapeKind::Polyline:
      return std::make_unique<FacePolyline>(pen, brush);
    case ShapeKind::PolyPolygon:
      return std::make_unique<FacePolyPolygon>(pen, brush);
  }
  // Reached only by a value outside the enumeration; with asserts compiled out the caller gets
  // null.
  assert(false && "every shape kind is handled above");
  return nullptr;
}

}  // namespace horalux

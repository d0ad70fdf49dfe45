#pragma once

// The figures a clock face is made of. The face interpreter builds one shape
// per figure whenever the window changes size, with every coordinate already
// in pixels, and the face painter draws them in list order. A shape never
// changes once it is complete, and drawing does no arithmetic beyond handing
// the stored figure to the surface.
//
// Pens and brushes are kept in the form the face records describe them: a
// style number, a width in pixels and a colour. Each drawing call gets a
// fresh surface pen and brush made from them, so none outlives the call.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "framework/DrawingSurface.h"
#include "framework/Rect.h"

namespace horalux {

// The style numbers of the face's pens and brushes. Only these four are ever
// made; a pen of any other style draws as a solid one, and a brush of any
// other style fills as a solid one.
inline constexpr std::uint16_t kPenSolid = 0;
inline constexpr std::uint16_t kPenNull = 5;
inline constexpr std::uint16_t kBrushSolid = 0;
inline constexpr std::uint16_t kBrushHollow = 1;

// A pixel point as a shape stores it.
struct ShapePoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const ShapePoint&, const ShapePoint&) = default;
};

// The pen of a shape: the width's x is the width in pixels, its y is 0.
struct LogPen {
  std::uint16_t style = kPenSolid;
  ShapePoint width;
  ColorRef color = 0;
  friend bool operator==(const LogPen&, const LogPen&) = default;
};

// The brush of a shape; the hatch is always 0.
struct LogBrush {
  std::uint16_t style = kBrushSolid;
  ColorRef color = 0;
  std::int16_t hatch = 0;
  friend bool operator==(const LogBrush&, const LogBrush&) = default;
};

// The five kinds, numbered as the opcodes of the face description.
enum class ShapeKind { Ellipse = 0, Rectangle = 1, RoundRect = 2, Polyline = 3, PolyPolygon = 4 };

// The kind an opcode of the face description names; none for any other.
constexpr std::optional<ShapeKind> ShapeKindOf(long long opcode) {
  if (opcode < static_cast<long long>(ShapeKind::Ellipse) ||
      opcode > static_cast<long long>(ShapeKind::PolyPolygon)) {
    return std::nullopt;
  }
  return static_cast<ShapeKind>(opcode);
}

class FaceShape {
 public:
  static constexpr int kMaxPoints = 100;
  static constexpr int kMaxPolyCounts = 20;

  virtual ~FaceShape() = default;

  virtual ShapeKind Kind() const = 0;

  // Rectangle-based kinds take the corners as given, unsorted; the rounded
  // rectangle's corner ellipse is twice (x3 - x1) wide and twice (y3 - y1)
  // high. Point-based kinds ignore it: their points make their bounds.
  virtual void SetBounds(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                         std::int16_t x3, std::int16_t y3) = 0;

  // Draws the figure with a pen and brush made just for this call.
  virtual void Draw(DrawingSurface& dc) const = 0;

  // The rectangle a paint request is tested against: the bounds widened on
  // every side by the pen width, whatever the pen style. Worked out in int,
  // so bounds at the edge of the 16-bit range do not wrap.
  Rect ShapeBounds() const;

  const LogPen& ShapePen() const { return pen_; }
  const LogBrush& ShapeBrush() const { return brush_; }
  // Left, top, right and bottom as stored. A point-based shape without
  // points has the inside-out bounds (32767, 32767, -32767, -32767).
  Rect Bounds() const { return Rect{left_, top_, right_, bottom_}; }
  std::int16_t CornerWidth() const { return cornerWidth_; }
  std::int16_t CornerHeight() const { return cornerHeight_; }
  std::int16_t PointsAdded() const { return pointsAdded_; }
  std::int16_t CountsAdded() const { return countsAdded_; }

 protected:
  FaceShape(const LogPen& pen, const LogBrush& brush) : pen_(pen), brush_(brush) {}

  // The surface's pen and brush for one drawing call.
  Pen SurfacePen() const;
  Brush SurfaceBrush() const;

  void StoreCorners(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

  LogPen pen_;
  LogBrush brush_;
  std::int16_t left_ = 32767;
  std::int16_t top_ = 32767;
  std::int16_t right_ = -32767;
  std::int16_t bottom_ = -32767;
  std::int16_t cornerWidth_ = 0;
  std::int16_t cornerHeight_ = 0;
  std::int16_t pointsAdded_ = 0;
  std::int16_t countsAdded_ = 0;
};

class FaceEllipse final : public FaceShape {
 public:
  FaceEllipse(const LogPen& pen, const LogBrush& brush) : FaceShape(pen, brush) {}
  ShapeKind Kind() const override { return ShapeKind::Ellipse; }
  void SetBounds(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::int16_t x3, std::int16_t y3) override;
  void Draw(DrawingSurface& dc) const override;
};

class FaceRectangle final : public FaceShape {
 public:
  FaceRectangle(const LogPen& pen, const LogBrush& brush) : FaceShape(pen, brush) {}
  ShapeKind Kind() const override { return ShapeKind::Rectangle; }
  void SetBounds(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::int16_t x3, std::int16_t y3) override;
  void Draw(DrawingSurface& dc) const override;
};

class FaceRoundRect final : public FaceShape {
 public:
  FaceRoundRect(const LogPen& pen, const LogBrush& brush) : FaceShape(pen, brush) {}
  ShapeKind Kind() const override { return ShapeKind::RoundRect; }
  // A doubled corner offset beyond the 16-bit range is held at the nearest
  // end of it; the surface clamps a corner ellipse to the figure anyway.
  void SetBounds(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::int16_t x3, std::int16_t y3) override;
  void Draw(DrawingSurface& dc) const override;
};

// The common part of the kinds made of points: up to 100 points, which also
// make the bounds, and the number of points the figure uses.
class FacePointShape : public FaceShape {
 public:
  // Does nothing: the points make the bounds.
  void SetBounds(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::int16_t x3, std::int16_t y3) override;

  // Appends a point and widens the bounds to it. A shape holds at most 100
  // points; a further point is refused (false) and changes nothing.
  bool AddPoint(std::int16_t x, std::int16_t y);
  void SetPointCount(std::int16_t n) { pointCount_ = n; }

  std::int16_t PointCount() const { return pointCount_; }
  // The points added so far.
  std::span<const ShapePoint> Points() const {
    return std::span<const ShapePoint>(points_.data(), static_cast<std::size_t>(pointsAdded_));
  }

 protected:
  using FaceShape::FaceShape;

  // The first count added points as surface points, into out; count is
  // within 0..PointsAdded.
  void CopyPoints(int count, std::array<Point, kMaxPoints>& out) const;

  std::array<ShapePoint, kMaxPoints> points_{};
  std::int16_t pointCount_ = 0;
};

class FacePolyline final : public FacePointShape {
 public:
  FacePolyline(const LogPen& pen, const LogBrush& brush) : FacePointShape(pen, brush) {}
  ShapeKind Kind() const override { return ShapeKind::Polyline; }
  // Draws the first PointCount points, but never more than were added; a
  // negative count draws none.
  void Draw(DrawingSurface& dc) const override;
};

class FacePolyPolygon final : public FacePointShape {
 public:
  FacePolyPolygon(const LogPen& pen, const LogBrush& brush) : FacePointShape(pen, brush) {}
  ShapeKind Kind() const override { return ShapeKind::PolyPolygon; }

  // Appends the vertex count of the next polygon. A shape holds at most 20
  // counts; a further count is refused (false) and changes nothing.
  bool AddPolyCount(std::int16_t c);
  void SetPolyCount(std::int16_t n) { polyCount_ = n; }

  std::int16_t PolyCount() const { return polyCount_; }
  // The counts added so far, as stored.
  std::span<const std::int16_t> PolyCounts() const {
    return std::span<const std::int16_t>(polyCounts_.data(),
                                         static_cast<std::size_t>(countsAdded_));
  }

  // The vertex counts Draw hands to the surface: the first PolyCount counts
  // (no more than were added, none for a negative PolyCount), a negative
  // count taken as 0, and each count cut so that together they never take
  // more points than were added. The recorded point count plays no part;
  // the polygon counts alone say which points are drawn. Returns how many
  // counts were written to out.
  int DrawnCounts(std::array<int, kMaxPolyCounts>& out) const;

  void Draw(DrawingSurface& dc) const override;

 private:
  std::array<std::int16_t, kMaxPolyCounts> polyCounts_{};
  std::int16_t polyCount_ = 0;
};

// A new shape of the given kind with copies of pen and brush and the
// inside-out bounds that its first point or SetBounds replaces.
std::unique_ptr<FaceShape> MakeFaceShape(ShapeKind kind, const LogPen& pen, const LogBrush& brush);

// The shapes of a face in drawing order, as the face interpreter builds them.
using FaceShapeList = std::vector<std::unique_ptr<FaceShape>>;

}  // namespace horalux

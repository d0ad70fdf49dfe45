#pragma once

// One hand of the clock: a filled polygon, symmetric about its own axis,
// that turns about a pivot. Plane and angle conventions are those of
// framework/DialGeometry.h.
//
// The outline holds one side of the hand: element 0 is the point count u,
// point j is (element 2j + 1, element 2j + 2), x running along the hand from
// the pivot towards the tip and y across it, in design units. The drawn
// polygon is P0 .. P(u-1) followed by the mirror points (x, -y) of P(u-2)
// down to P0; the mirror of P(u-1) takes P(u-1)'s own place, so the tip
// should lie on the axis. A hand has n = 2u - 1 vertices.
//
// All trigonometry happens in Layout, once per window size, and only for
// the dial positions 0 to 7 (0 to 42 degrees). SetPosition makes every
// other position from one of those eight by a reflection or a quarter turn
// about the pivot, with integer additions and table look-ups only, because
// the second hand moves every second.

#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/DrawingSurface.h"
#include "framework/Real6.h"
#include "framework/Rect.h"

namespace horalux {

class Window;

class ClockHand {
 public:
  static constexpr std::size_t kOutlineSize = 61;  // u, then 30 points x, y
  static constexpr int kMaxPoints = 30;
  // 2u - 1 vertices and the closing copy of vertex 0.
  static constexpr std::size_t kMaxVertices = 2 * kMaxPoints;
  static constexpr int kBasePositions = 8;

  using Outline = std::array<Real6, kOutlineSize>;

  // A 16-bit client coordinate pair, as the polygons hold them.
  struct Vertex {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const Vertex&, const Vertex&) = default;
  };
  using Polygon = std::array<Vertex, kMaxVertices>;

  // A hand without outline: it has no vertices and draws nothing.
  ClockHand() = default;
  // pivotX and pivotY are design units from the face centre, with y growing
  // upwards as the design file holds it; the hand keeps y negated so that
  // it grows downwards like the screen. Nothing is laid out yet.
  ClockHand(const Outline& outline, ColorRef color, double pivotX, double pivotY,
            const Real6& radius);

  // Works out the scale, the pivot pixel and the eight base polygons for
  // the client rectangle (0, 0, W, H). A point count outside 1..30 (which
  // the design loader refuses) is held within 0..30; 0 gives no vertices.
  void Layout(const Rect& client);
  void Layout(const Window& window);

  // Puts the hand at dial position p and sets the invalidation rectangle to
  // cover both the polygon drawn at the previous position and the new one.
  // The clock only ever passes 0..59; any other p is taken modulo 60.
  //
  // Before the first SetPosition after construction the previous bounds are
  // the inside-out box (32767, 32767, -32767, -32767), so the first
  // invalidation rectangle is the new polygon's own bounds. The previous
  // bounds survive Layout, so the first rectangle after a resize still
  // covers where the hand was before it.
  void SetPosition(int p);

  // Fills the current polygon, without outline, on a device context of the
  // window (not the paint one: a hand is never cut to a paint rectangle).
  void Draw(Window& window) const;

  // The area to repaint after the last SetPosition: the union of the
  // previous bounds before the move and the new ones, as a rectangle whose
  // right and bottom edges lie outside it. It therefore reaches one pixel
  // beyond the greatest vertex coordinates, because the drawing layer
  // paints the pixels on the polygon's right and bottom edges too. Empty
  // (0, 0, 0, 0) before the first SetPosition and for a hand without
  // vertices.
  Rect InvalidRect() const { return invalid_; }

  // The state, for the tests and tools.
  int PointCount() const { return u_; }
  int VertexCount() const { return n_; }
  double Scale() const { return s_; }
  Point Pivot() const { return Point{px_, py_}; }
  ColorRef Color() const { return color_; }
  int Position() const { return position_; }
  int Octant() const { return octant_; }
  // The current polygon: n vertices and the closing copy.
  const Polygon& CurrentPolygon() const { return current_; }
  const Polygon& BasePolygon(int i) const { return base_[static_cast<std::size_t>(i)]; }
  // The least and greatest vertex coordinates of the polygon at the
  // previous position (left, top, right, bottom, all inclusive).
  Rect PreviousBounds() const { return previous_; }

 private:
  Outline outline_{};
  Polygon current_{};
  std::array<Polygon, kBasePositions> base_{};
  ColorRef color_ = 0;
  double pivotX_ = 0.0;
  double pivotY_ = 0.0;  // negated: grows downwards
  int u_ = 0;
  int n_ = 0;
  double s_ = 0.0;
  Rect previous_{32767, 32767, -32767, -32767};
  Rect invalid_{0, 0, 0, 0};  // right and bottom exclusive
  int px_ = 0;
  int py_ = 0;
  int position_ = 0;
  int octant_ = 0;
  Real6 radius_;
};

}  // namespace horalux

#include "hands/ClockHand.h"

#include <algorithm>
#include <memory>
#include <span>

#include "framework/DialGeometry.h"
#include "framework/Rounding.h"
#include "framework/Window.h"
#include "hands/PixelScale.h"

namespace horalux {

namespace {

std::int16_t Clamp16(long long value) {
  return static_cast<std::int16_t>(std::clamp<long long>(value, -32768, 32767));
}

// A pixel offset scaled from design units, added to an origin. The offset
// is rounded within the range of int before the sum is formed, so that the
// reals of a design, up to about 2^127, never overflow the integer sum; any
// offset that large puts the pixel at the edge of the 16-bit range anyway.
std::int16_t PixelFrom(long long origin, double offset) {
  return Clamp16(origin + RoundHalfEven<int>(offset));
}

// How a vertex of a base polygon, relative to the pivot (dx, dy), becomes a
// vertex of the current polygon.
enum Transform : std::uint8_t {
  kAsComputed,               // (dx, dy)
  kAcrossOneThirty,          // (-dy, -dx): mirrored across the 1:30 - 7:30 diagonal
  kQuarterClockwise,         // (-dy, dx)
  kAcrossThreeNine,          // (dx, -dy): mirrored across the 3 - 9 o'clock line
  kHalfTurn,                 // (-dx, -dy)
  kAcrossTenThirty,          // (dy, dx): mirrored across the 4:30 - 10:30 diagonal
  kQuarterCounterClockwise,  // (dy, -dx)
  kAcrossTwelveSix,          // (-dx, dy): mirrored across the 12 - 6 o'clock line
};

struct Placement {
  std::uint8_t base;  // which of the eight base polygons
  Transform transform;
};

// The dial positions in eight runs: for p in first..last the base polygon
// is k = sign * p + offset, and the transform is the run's.
struct Run {
  int first;
  int last;
  int sign;
  int offset;
  Transform transform;
};
constexpr std::array<Run, 8> kRuns = {{
    {0, 7, 1, 0, kAsComputed},
    {8, 15, -1, 15, kAcrossOneThirty},
    {16, 22, 1, -15, kQuarterClockwise},
    {23, 30, -1, 30, kAcrossThreeNine},
    {31, 37, 1, -30, kHalfTurn},
    {38, 45, -1, 45, kAcrossTenThirty},
    {46, 52, 1, -45, kQuarterCounterClockwise},
    {53, 59, -1, 60, kAcrossTwelveSix},
}};

// The runs spelled out for every position, so that SetPosition only looks
// its position up.
constexpr std::array<Placement, kDialPositions> kOctants = [] {
  std::array<Placement, kDialPositions> table{};
  for (const Run& run : kRuns) {
    for (int p = run.first; p <= run.last; ++p) {
      table[static_cast<std::size_t>(p)] =
          Placement{static_cast<std::uint8_t>(run.sign * p + run.offset), run.transform};
    }
  }
  return table;
}();

static_assert(kOctants[7].base == 7 && kOctants[8].base == 7 && kOctants[15].base == 0 &&
              kOctants[22].base == 7 && kOctants[23].base == 7 && kOctants[30].base == 0 &&
              kOctants[37].base == 7 && kOctants[38].base == 7 && kOctants[45].base == 0 &&
              kOctants[52].base == 7 && kOctants[53].base == 7 && kOctants[59].base == 1);

template <Transform T>
ClockHand::Vertex Place(int px, int py, int dx, int dy) {
  int x = 0;
  int y = 0;
  if constexpr (T == kAsComputed) {
    x = px + dx, y = py + dy;
  } else if constexpr (T == kAcrossOneThirty) {
    x = px - dy, y = py - dx;
  } else if constexpr (T == kQuarterClockwise) {
    x = px - dy, y = py + dx;
  } else if constexpr (T == kAcrossThreeNine) {
    x = px + dx, y = py - dy;
  } else if constexpr (T == kHalfTurn) {
    x = px - dx, y = py - dy;
  } else if constexpr (T == kAcrossTenThirty) {
    x = px + dy, y = py + dx;
  } else if constexpr (T == kQuarterCounterClockwise) {
    x = px + dy, y = py - dx;
  } else {
    x = px - dx, y = py + dy;
  }
  return ClockHand::Vertex{Clamp16(x), Clamp16(y)};
}

// The running box of SetPosition: it starts inside out, at -32767 rather
// than -32768 for its right and bottom.
struct Box {
  int left = 32767;
  int top = 32767;
  int right = -32767;
  int bottom = -32767;

  void Include(const ClockHand::Vertex& v) {
    if (v.x < left) left = v.x;
    if (v.y < top) top = v.y;
    if (v.x > right) right = v.x;
    if (v.y > bottom) bottom = v.y;
  }
};

template <Transform T>
Box Transformed(const ClockHand::Polygon& base, int count, int px, int py,
                ClockHand::Polygon& out) {
  Box box;
  for (int i = 0; i < count; ++i) {
    const ClockHand::Vertex& b = base[static_cast<std::size_t>(i)];
    const ClockHand::Vertex v = Place<T>(px, py, b.x - px, b.y - py);
    out[static_cast<std::size_t>(i)] = v;
    box.Include(v);
  }
  return box;
}

}  // namespace

ClockHand::ClockHand(const Outline& outline, ColorRef color, double pivotX, double pivotY,
                     const Real6& radius)
    : outline_(outline), color_(color), pivotX_(pivotX), pivotY_(-pivotY), radius_(radius) {}

void ClockHand::Layout(const Window& window) { Layout(window.ClientRect()); }

void ClockHand::Layout(const Rect& client) {
  s_ = PixelScale(client, radius_);
  const Point centre = ClientCentre(client);
  px_ = PixelFrom(centre.x, pivotX_ * s_);
  py_ = PixelFrom(centre.y, pivotY_ * s_);
  u_ = std::clamp(RoundHalfEven<int>(outline_[0].ToDouble()), 0, kMaxPoints);
  n_ = u_ > 0 ? 2 * u_ - 1 : 0;
  if (u_ == 0) return;

  const auto vertex = [&](double x, double y) {
    return Vertex{PixelFrom(px_, x * s_), PixelFrom(py_, y * s_)};
  };
  for (int i = 0; i < kBasePositions; ++i) {
    const double a = MinuteAngles[static_cast<std::size_t>(i)];
    Polygon& polygon = base_[static_cast<std::size_t>(i)];
    for (int j = 0; j < u_; ++j) {
      double pxj = outline_[static_cast<std::size_t>(2 * j + 1)].ToDouble();
      double pyj = outline_[static_cast<std::size_t>(2 * j + 2)].ToDouble();
      double mx = pxj;
      double my = -pyj;
      RotateAbout(0.0, 0.0, pxj, pyj, a);
      RotateAbout(0.0, 0.0, mx, my, a);
      // For j = u - 1 both name the same vertex, and the mirror's is kept.
      polygon[static_cast<std::size_t>(j)] = vertex(pxj, pyj);
      polygon[static_cast<std::size_t>(2 * u_ - 2 - j)] = vertex(mx, my);
    }
    // The closing copy: moved with the rest, never handed to the drawing.
    polygon[static_cast<std::size_t>(2 * u_ - 1)] = polygon[0];
  }
}

void ClockHand::SetPosition(int p) {
  p %= kDialPositions;
  if (p < 0) p += kDialPositions;
  position_ = p;
  const Placement octant = kOctants[static_cast<std::size_t>(p)];
  octant_ = octant.base;

  const Polygon& base = base_[octant.base];
  // n vertices and the closing copy.
  const int count = u_ > 0 ? n_ + 1 : 0;
  Box box;
  switch (octant.transform) {
    case kAsComputed:
      box = Transformed<kAsComputed>(base, count, px_, py_, current_);
      break;
    case kAcrossOneThirty:
      box = Transformed<kAcrossOneThirty>(base, count, px_, py_, current_);
      break;
    case kQuarterClockwise:
      box = Transformed<kQuarterClockwise>(base, count, px_, py_, current_);
      break;
    case kAcrossThreeNine:
      box = Transformed<kAcrossThreeNine>(base, count, px_, py_, current_);
      break;
    case kHalfTurn:
      box = Transformed<kHalfTurn>(base, count, px_, py_, current_);
      break;
    case kAcrossTenThirty:
      box = Transformed<kAcrossTenThirty>(base, count, px_, py_, current_);
      break;
    case kQuarterCounterClockwise:
      box = Transformed<kQuarterCounterClockwise>(base, count, px_, py_, current_);
      break;
    case kAcrossTwelveSix:
      box = Transformed<kAcrossTwelveSix>(base, count, px_, py_, current_);
      break;
  }

  const Rect old = previous_;
  previous_ = Rect{box.left, box.top, box.right, box.bottom};
  const Rect both{std::min(box.left, old.left), std::min(box.top, old.top),
                  std::max(box.right, old.right), std::max(box.bottom, old.bottom)};
  // Both boxes are inclusive; a box still inside out means neither the old
  // nor the new polygon has a vertex.
  invalid_ = both.right < both.left || both.bottom < both.top
                 ? Rect{0, 0, 0, 0}
                 : Rect{both.left, both.top, both.right + 1, both.bottom + 1};
}

void ClockHand::Draw(Window& window) const {
  std::array<Point, kMaxVertices> points;
  for (int i = 0; i < n_; ++i) {
    const Vertex& v = current_[static_cast<std::size_t>(i)];
    points[static_cast<std::size_t>(i)] = Point{v.x, v.y};
  }
  const std::unique_ptr<DrawingSurface> dc = window.GetDC();
  dc->Polygon(std::span<const Point>(points.data(), static_cast<std::size_t>(n_)),
              Brush{BrushStyle::Solid, color_});
}

}  // namespace horalux

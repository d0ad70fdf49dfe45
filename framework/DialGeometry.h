#pragma once

// The dial and the plane geometry that the face and the hands share.
//
// Convention, for everything in hands/ and for the face: x grows to the
// right and y grows downwards, as on the screen. Angles are in radians and a
// positive angle turns clockwise on the screen, so -pi/2 points straight up.
// The dial has 60 positions, 6 degrees apart, running clockwise; position 0
// is twelve o'clock, 15 is three, 30 is six and 45 is nine.

#include <array>

namespace horalux {

// Degrees to radians, with pi/180 as the design files' 6-byte reals hold it.
// The dial angles are made with this factor, not with the double-precision
// one, so that positions agree with the reals stored in designs.
inline constexpr double kDegreesToRadians = 0.017453292519945762;

inline constexpr int kDialPositions = 60;

// The angle of every dial position k: (6k - 90) degrees. Built at compile
// time and read-only.
inline constexpr std::array<double, kDialPositions> MinuteAngles = [] {
  std::array<double, kDialPositions> angles{};
  for (int k = 0; k < kDialPositions; ++k) angles[k] = (6 * k - 90) * kDegreesToRadians;
  return angles;
}();

// The hour hand's dial position at hour:minute (hour 0..23): five positions
// an hour, and one more every 12 minutes, so the hand steps 6 degrees every
// 12 minutes. 13:12 gives 6, 00:59 gives 4 and 12:11 gives 0.
constexpr int HourPosition(int hour, int minute) { return (hour % 12) * 5 + minute / 12; }

struct RealPoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const RealPoint&, const RealPoint&) = default;
};

// The point at `radius` from the centre (cx, cy) in the direction `angle`.
RealPoint PolarPoint(double cx, double cy, double angle, double radius);

// Turns the point (x, y) about the centre (cx, cy) by `angle`, clockwise on
// the screen when the angle is positive. The turn goes through the point's
// direction from ArcTan2 and its distance, so designs come out exactly as
// they always have; a point on the centre stays where it is.
void RotateAbout(double cx, double cy, double& x, double& y, double angle);

// The direction of the vector (dx, dy), in [-pi, pi). Slopes are held
// to +-1e18 near the vertical, and a dy of exactly 0 counts as not positive:
// (-1, 0) gives -pi and (0, 0) gives -pi/2.
double ArcTan2(double dx, double dy);

}  // namespace horalux

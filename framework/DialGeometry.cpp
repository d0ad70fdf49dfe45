#include "framework/DialGeometry.h"

#include <cmath>
#include <numbers>

namespace horalux {

RealPoint PolarPoint(double cx, double cy, double angle, double radius) {
  return {cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
}

void RotateAbout(double cx, double cy, double& x, double& y, double angle) {
  const double dx = x - cx;
  const double dy = y - cy;
  const double theta = ArcTan2(dx, dy) + angle;
  const double r = std::sqrt(dx * dx + dy * dy);
  x = cx + r * std::cos(theta);
  y = cy + r * std::sin(theta);
}

double ArcTan2(double dx, double dy) {
  // Below this magnitude dx counts as zero and the slope is held at +-kSteep,
  // whose arc tangent is pi/2 to double precision.
  constexpr double kFlat = 1e-18;
  constexpr double kSteep = 1e18;
  const bool up = dy > 0.0;  // a dy of exactly 0 is not positive

  double slope = 0.0;
  double offset = 0.0;
  if (dx < 0.0) {
    if (dx > -kFlat) {
      slope = up ? -kSteep : kSteep;
    } else {
      slope = dy / dx;
    }
    offset = up ? std::numbers::pi : -std::numbers::pi;
  } else {
    if (dx < kFlat) {
      slope = up ? kSteep : -kSteep;
    } else {
      slope = dy / dx;
    }
  }
  return std::atan(slope) + offset;
}

}  // namespace horalux

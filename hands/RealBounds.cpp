#include "hands/RealBounds.h"

namespace horalux {

void RealBounds::Reset() { *this = RealBounds{}; }

void RealBounds::Include(double x, double y) {
  // Four independent tests: one point may set a minimum and a maximum at
  // once, as the first point after a reset does.
  if (x < MinX) MinX = x;
  if (y < MinY) MinY = y;
  if (x > MaxX) MaxX = x;
  if (y > MaxY) MaxY = y;
}

double RealBounds::CentreX() const { return (MinX + MaxX) / 2.0; }

double RealBounds::CentreY() const { return (MinY + MaxY) / 2.0; }

}  // namespace horalux

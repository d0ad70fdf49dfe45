#pragma once

// The extent of a set of real points and its centre. The face uses it to
// find where a shape lies, in the plane convention of DialGeometry.h.

namespace horalux {

struct RealBounds {
  // In this order; fresh bounds are inverted and huge, so that the first
  // point included sets all four.
  double MinX = 1e10;
  double MaxX = -1e10;
  double MinY = 1e10;
  double MaxY = -1e10;

  void Reset();
  // Widens the bounds to take in (x, y). A point that equals a bound leaves
  // it alone.
  void Include(double x, double y);
  // The centre of the bounds; (0, 0) for fresh bounds, as +1e10 and -1e10
  // cancel.
  double CentreX() const;
  double CentreY() const;
};

}  // namespace horalux

#pragma once

// How design units become pixels, for the face and the hands alike. The
// face centre is the middle of the client area, and a point at distance
// Radius from it lands at 90 % of half the smaller client side. The scale is
// held at the precision of the design files' six-byte reals, so that a
// design at one size lands on the same pixels in the program and in every
// tool that lays it out, whatever the precision of the arithmetic around.

#include "framework/Real6.h"
#include "framework/Rect.h"

namespace horalux {

// min(W, H) / (Radius x 2.0) x 0.9 for the client rectangle (0, 0, W, H),
// rounded to a Real6. A Radius that is not positive (the loader refuses
// such designs) gives 0, which puts everything on the centre; a scale too
// large for a Real6 is kept as a double.
double PixelScale(const Rect& client, const Real6& radius);

// (W div 2, H div 2).
Point ClientCentre(const Rect& client);

}  // namespace horalux

/*
 * Derives scale and centre from the right and bottom edges alone, so the rectangle must start at
 * (0, 0).
 */
#include "hands/PixelScale.h"

namespace horalux {

double PixelScale(const Rect& client, const Real6& radius) {
  const double r = radius.ToDouble();
  if (!(r > 0.0)) return 0.0;
  const int side = client.right < client.bottom ? client.right : client.bottom;
  // A 400 x 300 client with radius 100 gives 300 / 200 x 0.9 = 1.35.
  const double scale = side / (r * 2.0) * 0.9;
  const auto stored = Real6::FromDouble(scale);
  if (stored) return stored->ToDouble();
  return scale;
}

Point ClientCentre(const Rect& client) { return Point{client.right / 2, client.bottom / 2}; }

}  // namespace horalux

#pragma once

// The stroke of a convex polygon under a round pen that covers it (a bar or
// a hand narrower than its pen), made from Qt's own stroke for about half
// the rasteriser's walk and with exactly its pixels.

#include <QPainterPath>
#include <QPointF>
#include <vector>

namespace horalux {

// What of stroke, Qt's stroke of the closed polygon through corners under
// a round pen of half width radius, shows: the same pixels at the same
// levels. Empty when the polygon is not convex, or when that cannot be
// made sure of for this stroke; then the stroke is to be filled whole.
QPainterPath CoveredConvexStroke(const std::vector<QPointF>& corners, const QPainterPath& stroke,
                                 double radius);

}  // namespace horalux

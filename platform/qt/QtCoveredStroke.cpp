#include "platform/qt/QtCoveredStroke.h"

#include <QPolygonF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/qt/QtPaintConstants.h"

// Qt's stroker hands on two loops for a closed outline, one along each side
// of it. Under a pen that covers a convex polygon the inner loop runs along
// the edges moved in, which lie in the middle of the stroke, where it covers
// every pixel whole: there the loop adds nothing to what shows, yet the
// rasteriser walks it as far as the outer loop. It adds to the pixels only
// where it comes to the stroke's edge, which the round joins it makes at
// edges shorter than half the pen do: they run along the outer loop's arcs,
// and the two loops add up there. So the outer loop is kept whole, and of
// the inner loop only its runs of curves with a stretch of the lines on
// either side, each such piece closed by a line across the middle. Every
// part of the inner loop left out, and each closing line, must lie deep in
// the stroke (2.0 inside its edge); where some part does not,
// as at a corner sharper than the pen is wide, the stroke stays whole.

namespace horalux {
namespace {

// One piece of an outline: a line, or a cubic curve through c1 and c2.
struct OutlinePiece {
  bool curve = false;
  QPointF from, c1, c2, to;
};

// The corners in order, each once.
std::vector<QPointF> Distinct(std::vector<QPointF> corners) {
  if (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  return corners;
}

// Whether distinct corners make a convex polygon that turns round exactly
// once: no pentagram, at least three corners.
bool ConvexOnce(const std::vector<QPointF>& corners) {
  const std::size_t n = corners.size();
  if (n < 3) return false;
  double area = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& a = corners[i];
    const QPointF& b = corners[(i + 1) % n];
    area += a.x() * b.y() - b.x() * a.y();
  }
  if (area == 0) return false;
  const double side = area > 0 ? 1.0 : -1.0;
  double turned = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF a = corners[(i + 1) % n] - corners[i];
    const QPointF b = corners[(i + 2) % n] - corners[(i + 1) % n];
    const double turn = std::atan2(a.x() * b.y() - a.y() * b.x(), QPointF::dotProduct(a, b));
    if (turn * side < 0) return false;
    turned += std::abs(turn);
  }
  return std::abs(turned - 2 * std::numbers::pi) <= 1e-6;
}

double DistanceToSegment(const QPointF& q, const QPointF& a, const QPointF& b) {
  const QPointF d = b - a;
  const double squared = QPointF::dotProduct(d, d);
  const double t =
      squared > 0 ? std::clamp(QPointF::dotProduct(q - a, d) / squared, 0.0, 1.0) : 0.0;
  const QPointF off = q - (a + d * t);
  return std::hypot(off.x(), off.y());
}

// How far q lies from a convex polygon: 0 inside it.
double DistanceToConvex(const QPointF& q, const std::vector<QPointF>& corners) {
  const std::size_t n = corners.size();
  bool left = false;
  bool right = false;
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF& a = corners[i];
    const QPointF& b = corners[(i + 1) % n];
    const QPointF d = b - a;
    const QPointF e = q - a;
    const double cross = d.x() * e.y() - d.y() * e.x();
    left = left || cross > 0;
    right = right || cross < 0;
    nearest = std::min(nearest, DistanceToSegment(q, a, b));
  }
  return left && right ? nearest : 0.0;
}

// The loops of a path, each as its pieces; empty when the path does not
// begin with a move or ends inside a curve.
std::vector<std::vector<OutlinePiece>> LoopsOf(const QPainterPath& path) {
  std::vector<std::vector<OutlinePiece>> loops;
  QPointF at;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF point(e.x, e.y);
    if (e.isMoveTo()) {
      loops.emplace_back();
    } else if (loops.empty()) {
      return {};
    } else if (e.isLineTo()) {
      loops.back().push_back({false, at, at, point, point});
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
      const QPointF end(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
      loops.back().push_back({true, at, point, c2, end});
      at = end;
      i += 2;
      continue;
    } else {
      return {};
    }
    at = point;
  }
  return loops;
}

QRectF Bounds(const std::vector<OutlinePiece>& loop) {
  QPolygonF points;
  for (const OutlinePiece& piece : loop) points << piece.from << piece.c1 << piece.c2 << piece.to;
  return points.boundingRect();
}

// The point reach along the line from `from` towards `to`, or `to` when
// the line is shorter.
QPointF Toward(const QPointF& from, const QPointF& to, double reach) {
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  return length <= reach ? to : from + d * (reach / length);
}

// Adds to a path what of the inner loop shows (see the top of the file):
// each run of curves, with the last `reach` of the line that leads into it
// and the first `reach` of the line that leads out of it, closed by a line
// between those two ends. False when a part left out may show: some point
// that bounds it lies less than 2.0 inside the stroke's
// edge, that is more than `deep` from the polygon (the stroke, being the
// polygon widened, is convex, and so is the set of points that deep in it:
// a line lies there when its ends do).
bool AddWhatShowsOfInnerLoop(const std::vector<OutlinePiece>& loop,
                             const std::vector<QPointF>& corners, double reach, double deep,
                             QPainterPath& to) {
  const std::size_t n = loop.size();
  const auto isDeep = [&](const QPointF& q) { return DistanceToConvex(q, corners) <= deep; };
  for (std::size_t i = 0; i < n; ++i) {
    const OutlinePiece& piece = loop[i];
    if (piece.curve) continue;
    const bool leadsOut = loop[(i + n - 1) % n].curve;
    const bool leadsIn = loop[(i + 1) % n].curve;
    const QPointF start = leadsOut ? Toward(piece.from, piece.to, reach) : piece.from;
    const QPointF end = leadsIn ? Toward(piece.to, piece.from, reach) : piece.to;
    if (!isDeep(start) || !isDeep(end)) return false;
  }
  for (std::size_t first = 0; first < n; ++first) {
    const OutlinePiece& before = loop[(first + n - 1) % n];
    if (!loop[first].curve || before.curve) continue;
    std::size_t last = first;
    while (loop[(last + 1) % n].curve) last = (last + 1) % n;
    const OutlinePiece& after = loop[(last + 1) % n];
    to.moveTo(Toward(before.to, before.from, reach));
    to.lineTo(before.to);
    for (std::size_t i = first;; i = (i + 1) % n) {
      to.cubicTo(loop[i].c1, loop[i].c2, loop[i].to);
      if (i == last) break;
    }
    to.lineTo(Toward(after.from, after.to, reach));
    to.closeSubpath();
  }
  return true;
}

}  // namespace

QPainterPath CoveredConvexStroke(const std::vector<QPointF>& given, const QPainterPath& stroke,
                                 double radius) {
  const std::vector<QPointF> corners = Distinct(given);
  if (!ConvexOnce(corners)) return {};
  const std::vector<std::vector<OutlinePiece>> loops = LoopsOf(stroke);
  if (loops.size() != 2) return {};
  for (const auto& loop : loops) {
    if (loop.empty() ||
        std::all_of(loop.begin(), loop.end(), [](const OutlinePiece& p) { return p.curve; })) {
      return {};
    }
  }
  const QRectF first = Bounds(loops[0]);
  const QRectF second = Bounds(loops[1]);
  const bool firstIsOuter = first.contains(second);
  if (!firstIsOuter && !second.contains(first)) return {};
  const std::vector<OutlinePiece>& outer = loops[firstIsOuter ? 0 : 1];
  QPainterPath kept;
  kept.moveTo(outer.front().from);
  for (const OutlinePiece& piece : outer) {
    if (piece.curve) {
      kept.cubicTo(piece.c1, piece.c2, piece.to);
    } else {
      kept.lineTo(piece.to);
    }
  }
  if (!AddWhatShowsOfInnerLoop(loops[firstIsOuter ? 1 : 0], corners, radius,
                               radius - kCoveredStrokeDepth, kept)) {
    return {};
  }
  kept.setFillRule(Qt::WindingFill);
  return kept;
}

}  // namespace horalux

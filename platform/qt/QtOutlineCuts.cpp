#include "platform/qt/QtOutlineCuts.h"

#include <QPointF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/qt/QtPaintConstants.h"

namespace horalux {

namespace {

// One piece of an outline: a straight line or a cubic curve, from the end
// of the piece before it.
struct OutlinePiece {
  QPointF from;
  QPointF c1, c2;  // control points of a curve
  QPointF to;
  bool curve = false;
};

}  // namespace

namespace {

// The pieces of path, subpath by subpath.
std::vector<std::vector<OutlinePiece>> PiecesOf(const QPainterPath& path) {
  std::vector<std::vector<OutlinePiece>> subpaths;
  QPointF current;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      subpaths.emplace_back();
    } else if (e.isLineTo()) {
      if (subpaths.empty()) subpaths.emplace_back();
      subpaths.back().push_back({current, {}, {}, QPointF(e), false});
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      if (subpaths.empty()) subpaths.emplace_back();
      const QPointF c2 = path.elementAt(i + 1);
      const QPointF end = path.elementAt(i + 2);
      subpaths.back().push_back({current, QPointF(e), c2, end, true});
      i += 2;
      current = end;
      continue;
    }
    current = QPointF(e);
  }
  return subpaths;
}

// Whether the piece reaches into keep: the box of its control points does.
bool Reaches(const OutlinePiece& p, const QRectF& keep) {
  double left = std::min(p.from.x(), p.to.x()), right = std::max(p.from.x(), p.to.x());
  double top = std::min(p.from.y(), p.to.y()), bottom = std::max(p.from.y(), p.to.y());
  if (p.curve) {
    left = std::min({left, p.c1.x(), p.c2.x()});
    right = std::max({right, p.c1.x(), p.c2.x()});
    top = std::min({top, p.c1.y(), p.c2.y()});
    bottom = std::max({bottom, p.c1.y(), p.c2.y()});
  }
  return right >= keep.left() && left <= keep.right() && bottom >= keep.top() &&
         top <= keep.bottom();
}

}  // namespace

// The outline of path, leaving out the pieces that lie wholly outside keep.
// A curve lies inside the box of its control points, so the test never
// drops a piece that reaches into keep. The pieces kept are the very pieces
// of the whole outline, so a figure stroked for a small repaint has exactly
// the outline it has when the whole window is painted. A run of kept
// pieces begins and ends at points outside keep, so its ends, caps and all,
// never show inside it.
QPainterPath OutlineWithin(const QPainterPath& path, const QRectF& keep) {
  const auto kept = [&keep](const OutlinePiece& p) { return Reaches(p, keep); };
  QPainterPath outline;
  for (const std::vector<OutlinePiece>& pieces : PiecesOf(path)) {
    const int n = static_cast<int>(pieces.size());
    if (n == 0) continue;
    const bool closed = pieces.front().from == pieces.back().to;
    int firstDropped = -1;
    for (int i = 0; i < n && firstDropped < 0; ++i) {
      if (!kept(pieces[i])) firstDropped = i;
    }
    // A closed outline is walked from a dropped piece, so that a run of kept
    // pieces never breaks where the outline starts.
    const int start = firstDropped < 0 ? 0 : (closed ? firstDropped : 0);
    bool inRun = false;
    for (int step = 0; step < n; ++step) {
      const OutlinePiece& p = pieces[(start + step) % n];
      if (!kept(p)) {
        inRun = false;
        continue;
      }
      if (!inRun) outline.moveTo(p.from);
      if (p.curve) {
        outline.cubicTo(p.c1, p.c2, p.to);
      } else {
        outline.lineTo(p.to);
      }
      inRun = true;
    }
    if (firstDropped < 0 && closed) outline.closeSubpath();
  }
  return outline;
}

namespace {

// The rows and columns of cuts of CutAtGrid: every `apart` units of the
// window, about kPixelsBetweenCuts pixels.
double CutsApart(double pixelRatio) {
  return std::max(1.0, std::round(kPixelsBetweenCuts / pixelRatio));
}

// The steps of a unit that a cut point is rounded to. The rasteriser's own
// grid is a kRasterGridSteps-th of a pixel; where that is a whole fraction
// of a unit (80 steps a unit at a ratio of 1.25, 128 at 2), a cut point
// then moves no more than the rasteriser moves every point, and an outline
// that differs by a rounding error between two repaints is cut alike in
// both. Elsewhere the finest step of 1/64, 2/64, 4/64 ... of a unit that is
// a whole number of the rasteriser's steps.
double CutPointSteps(double pixelRatio) {
  const double grid = pixelRatio * kRasterGridSteps;
  double steps = std::round(grid);
  if (std::abs(grid - steps) > kWholeNumberSlack) {
    steps = kRasterGridSteps;
    while (steps > 1 && std::abs(grid / steps - std::round(grid / steps)) > kWholeNumberSlack) {
      steps /= 2;
    }
  }
  return steps;
}

// A cubic curve by its four points.
using Cubic = std::array<QPointF, 4>;

QRectF ControlBox(const Cubic& c) {
  const auto [left, right] = std::minmax({c[0].x(), c[1].x(), c[2].x(), c[3].x()});
  const auto [top, bottom] = std::minmax({c[0].y(), c[1].y(), c[2].y(), c[3].y()});
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Adds curve c to path, halved (exactly: the halves together are the same
// curve) until each piece that reaches into outer is no larger than
// largest across and down. The rasteriser flattens a curve into lines
// afresh in every band it crosses, and a curve the size of a wide pen's
// round join, crossing the picture's edge, would join the pieces laid flat
// outside the picture by a line as long as the curve. The halving depends
// on the curve alone, never on the area repainted, so a figure is cut alike
// in every repaint; a piece wholly beyond outer is left whole, as it is
// laid flat there.
void AddCurve(QPainterPath& path, const Cubic& c, const QRectF& outer, double largest,
              int depth = 0) {
  const QRectF box = ControlBox(c);
  if (depth == kLargestCurveHalvings || !box.intersects(outer) ||
      (box.width() <= largest && box.height() <= largest)) {
    path.cubicTo(c[1], c[2], c[3]);
    return;
  }
  const QPointF ab = (c[0] + c[1]) / 2, bc = (c[1] + c[2]) / 2, cd = (c[2] + c[3]) / 2;
  const QPointF abc = (ab + bc) / 2, bcd = (bc + cd) / 2;
  const QPointF middle = (abc + bcd) / 2;
  AddCurve(path, {c[0], ab, abc, middle}, outer, largest, depth + 1);
  AddCurve(path, {middle, bcd, cd, c[3]}, outer, largest, depth + 1);
}

}  // namespace

// The outermost rows and columns of cuts that CutAtGrid makes for keep: the
// last cut above and to the left of keep, and the first one below and to
// its right.
QRectF OuterCuts(const QRectF& keep, double pixelRatio) {
  const double apart = CutsApart(pixelRatio);
  const double left = (std::floor(keep.left() / apart) - 1) * apart;
  const double top = (std::floor(keep.top() / apart) - 1) * apart;
  const double right = (std::ceil(keep.right() / apart) + 1) * apart;
  const double bottom = (std::ceil(keep.bottom() / apart) + 1) * apart;
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The same outline, with each straight line broken where it crosses one of
// the fixed rows or columns of cuts near keep. The rasteriser fills a large
// figure band by band and walks every line that reaches into a band from
// one of its ends to the other, row by row and, within a row, cell by cell:
// a long line costs its length as many times as there are bands. Broken
// about every kPixelsBetweenCuts pixels down and across, each piece is
// walked about once. The cuts lie at the same rows and columns of the
// window whichever part of it is painted, on whole units, and a cut point
// lies on the rasteriser's grid (CutPointSteps): the translation to a part
// of the window and the scaling to its pixels then round nothing, and a
// figure has the same pixels in a small repaint as in a repaint of
// everything. Only the rows and columns of keep and the cut next beyond
// each of its edges are cut: the pieces that cross keep are then the same
// whatever keep is, and the rest of a line lies wholly beyond one of the
// outer cuts, where FlattenOutside lays it flat. Lines no longer than two
// cuts apart in either direction and an outline no larger than that are
// left as they are; curves larger than that are halved (AddCurve).
namespace {

// The rows and columns of cuts of CutAtGrid for a keep: the cuts apart
// units of the window apart, numbered first..last; cut points are rounded
// to 1/steps.
struct CutGrid {
  double apart;
  double steps;
  double firstRow, lastRow, firstColumn, lastColumn;
};

// Adds the cuts at multiples of apart strictly between from and to (one
// coordinate of the line's ends) and within first..last; at(k) is the
// point on cut k.
template <typename At>
void CutsBetween(double from, double to, double first, double last, double apart, At at) {
  if (std::abs(to - from) <= 2 * apart) {
    // Short lines cost little as they are. Among them are those a
    // stroker puts between the pieces of a curved outline, which differ
    // by a rounding error between the stroke of a whole outline and that
    // of a part of it, and a cut could make a pixel of that.
    return;
  }
  const double a = from / apart;
  const double b = to / apart;
  if (a < b) {
    for (double k = std::max(std::floor(a) + 1, first); k < b && k <= last; ++k) at(k);
  } else {
    for (double k = std::min(std::ceil(a) - 1, last); k > b && k >= first; --k) at(k);
  }
}

// Adds the line from current to to, cut at the grid's rows and columns;
// points holds the cut points of one line, by how far along it they lie.
void AddCutLine(QPainterPath& cut, QPointF current, QPointF to, const CutGrid& grid,
                std::vector<std::pair<double, QPointF>>& points) {
  const double apart = grid.apart;
  const double steps = grid.steps;
  points.clear();
  const QPointF d = to - current;
  CutsBetween(current.y(), to.y(), grid.firstRow, grid.lastRow, apart, [&](double k) {
    const double y = k * apart;
    const double t = (y - current.y()) / d.y();
    points.emplace_back(t, QPointF(std::round((current.x() + d.x() * t) * steps) / steps, y));
  });
  CutsBetween(current.x(), to.x(), grid.firstColumn, grid.lastColumn, apart, [&](double k) {
    const double x = k * apart;
    const double t = (x - current.x()) / d.x();
    points.emplace_back(t, QPointF(x, std::round((current.y() + d.y() * t) * steps) / steps));
  });
  std::sort(points.begin(), points.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [t, p] : points) cut.lineTo(p);
  cut.lineTo(to);
}

}  // namespace

QPainterPath CutAtGrid(const QPainterPath& path, double pixelRatio, const QRectF& keep) {
  const double apart = CutsApart(pixelRatio);
  const QRectF outer = OuterCuts(keep, pixelRatio);
  const CutGrid grid{apart,
                     CutPointSteps(pixelRatio),
                     std::round(outer.top() / apart),
                     std::round(outer.bottom() / apart),
                     std::round(outer.left() / apart),
                     std::round(outer.right() / apart)};
  const QRectF box = path.controlPointRect();
  if (box.height() <= 2 * apart && box.width() <= 2 * apart) return path;
  QPainterPath cut;
  cut.setFillRule(path.fillRule());
  QPointF current;
  std::vector<std::pair<double, QPointF>> points;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF to(e);
    if (e.isMoveTo()) {
      cut.moveTo(to);
      current = to;
      continue;
    }
    if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const QPointF end = path.elementAt(i + 2);
      AddCurve(cut, {current, to, path.elementAt(i + 1), end}, outer, 2 * apart);
      i += 2;
      current = end;
      continue;
    }
    AddCutLine(cut, current, to, grid, points);
    current = to;
  }
  return cut;
}

namespace {

// The flattening of FlattenOutside, piece by piece.
struct Flattener {
  Flattener(const QRectF& outer, double cutsApart) : box(outer), apart(cutsApart) {}

  QPointF onto(const QPointF& p) const {
    return QPointF(std::clamp(p.x(), box.left(), box.right()),
                   std::clamp(p.y(), box.top(), box.bottom()));
  }
  // Whether a, b and c lie on one edge of box, close enough together that
  // a line from a to c crosses no more rows than CutAtGrid leaves a piece.
  bool alongOneEdge(const QPointF& a, const QPointF& b, const QPointF& c) const {
    for (const double y : {box.top(), box.bottom()}) {
      if (a.y() == y && b.y() == y && c.y() == y) return true;
    }
    for (const double x : {box.left(), box.right()}) {
      if (a.x() == x && b.x() == x && c.x() == x) return std::abs(c.y() - a.y()) <= longestRun;
    }
    return false;
  }
  // A line on to `to`. Where the last line and this one run along the same
  // edge of box, the two become one: lines along one edge add up, in each
  // row, to the line between their outer ends, and the rasteriser is handed
  // one piece for a run of the figure outside box instead of one for each
  // of its pieces.
  void moveEmitted(const QPointF& to) {
    if (emitted == to) return;
    // Lines down and up the left or right edge are held back while they
    // follow each other, and handed on as the one line between the ends of
    // the run: a line down an edge and the line back up it between the
    // same rows add up to nothing in every row, so only the rows between
    // where the run began and where it ended are walked.
    if (emitted.x() == to.x() && (to.x() == box.left() || to.x() == box.right())) {
      if (!runOpen) runFrom = emitted;
      runOpen = true;
      emitted = to;
      return;
    }
    endRun();
    emitLine(to);
  }
  // Hands on the run of lines along the left or right edge held back.
  void endRun() {
    if (!runOpen) return;
    runOpen = false;
    const QPointF to = emitted;
    emitted = runFrom;
    emitLine(to);
  }
  void emitLine(const QPointF& to) {
    if (emitted == to) return;
    // A curve laid flat along the left or right edge spans the rows it
    // did; the line is cut at the rows of cuts, as CutAtGrid cuts lines.
    if (emitted.x() == to.x() && std::abs(to.y() - emitted.y()) > longestRun) {
      const double step = to.y() > emitted.y() ? apart : -apart;
      for (double y = (std::floor(emitted.y() / apart) + (step > 0 ? 1 : 0)) * apart;
           step > 0 ? y < to.y() : y > to.y(); y += step) {
        if (y != emitted.y()) flat.lineTo(to.x(), y);
      }
      flat.lineTo(to);
      emitted = to;
      return;
    }
    const int last = flat.elementCount() - 1;
    if (last >= 1 && flat.elementAt(last).isLineTo() &&
        alongOneEdge(flat.elementAt(last - 1), emitted, to)) {
      flat.setElementPositionAt(last, to.x(), to.y());
    } else {
      flat.lineTo(to);
    }
    emitted = to;
  }
  // A piece from current to `to`, outside box or not; a curve with its
  // control points.
  void piece(const QPointF& to, const QPointF* c1, const QPointF* c2) {
    double left = std::min(current.x(), to.x()), right = std::max(current.x(), to.x());
    double top = std::min(current.y(), to.y()), bottom = std::max(current.y(), to.y());
    if (c1) {
      left = std::min({left, c1->x(), c2->x()});
      right = std::max({right, c1->x(), c2->x()});
      top = std::min({top, c1->y(), c2->y()});
      bottom = std::max({bottom, c1->y(), c2->y()});
    }
    if (bottom <= box.top() || top >= box.bottom() || right <= box.left() || left >= box.right()) {
      moveEmitted(onto(current));
      moveEmitted(onto(to));
    } else {
      moveEmitted(current);
      endRun();
      if (c1) {
        flat.cubicTo(*c1, *c2, to);
      } else {
        flat.lineTo(to);
      }
      emitted = to;
    }
    current = to;
  }
  // The closing line of a subpath, made explicit, back to where the
  // flattened subpath began.
  void close() {
    if (!open) return;
    if (current != start) piece(start, nullptr, nullptr);
    moveEmitted(onto(start));
    endRun();
    open = false;
  }

  const QRectF box;
  const double apart;
  const double longestRun = 2 * apart;
  QPainterPath flat;
  QPointF current;       // where the outline of path stands
  QPointF emitted;       // where the flattened outline stands
  QPointF start;         // the start of the subpath of path
  bool open = false;     // whether a subpath is under way
  QPointF runFrom;       // where a run along the left or right edge began
  bool runOpen = false;  // whether such a run is held back
};

// The index of the move that begins the subpath after the one at start,
// or the element count.
int NextMove(const QPainterPath& path, int start) {
  int i = start + 1;
  while (i < path.elementCount() && !path.elementAt(i).isMoveTo()) ++i;
  return i;
}

// Whether the elements [begin, end) all lie on one side of box: left of
// it, right of it, above or below it.
bool WhollyBeside(const QPainterPath& path, int begin, int end, const QRectF& box) {
  bool left = true;
  bool right = true;
  bool above = true;
  bool below = true;
  for (int i = begin; i < end; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    left = left && e.x <= box.left();
    right = right && e.x >= box.right();
    above = above && e.y <= box.top();
    below = below && e.y >= box.bottom();
  }
  return left || right || above || below;
}

}  // namespace

// The same area within the outer cuts of keep (box), with the outline
// outside them laid flat onto box's edges. Every straight line of path lies wholly on one side of
// each edge of box, or is short (CutAtGrid has cut the long ones there). The rasteriser finds a
// pixel's coverage from the outline within the pixel's row, to the left of the pixel: a piece above
// or below box adds nothing to a pixel inside it, nor does a line along its top or bottom edge; a
// piece to the right adds nothing either; and a piece to the left adds, in
// each row, only how far it crosses that row, which the line down box's
// left edge between the same rows crosses just as far. So each piece wholly
// outside box is replaced by the piece between the same ends moved onto
// box's edges (a line along an edge costs the rasteriser a cell a row, a
// line along a row nothing), and what remains for it to walk lies within
// box, however far outside it the figure runs. A curve that crosses box is
// kept as it is, joined to the flattened pieces by a line from its end to
// the edge. A subpath whose control points all lie on one side of box
// encloses no point of it, and is left out whole.
QPainterPath FlattenOutside(const QPainterPath& path, double pixelRatio, const QRectF& keep) {
  const QRectF box = OuterCuts(keep, pixelRatio);
  Flattener f(box, CutsApart(pixelRatio));
  f.flat.setFillRule(path.fillRule());
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF to(e);
    if (e.isMoveTo()) {
      const int end = NextMove(path, i);
      if (WhollyBeside(path, i, end, box)) {
        i = end - 1;
        continue;
      }
      f.close();
      f.start = f.current = to;
      f.emitted = f.onto(to);
      f.flat.moveTo(f.emitted);
      f.open = true;
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const QPointF c2 = path.elementAt(i + 1);
      const QPointF end = path.elementAt(i + 2);
      i += 2;
      f.piece(end, &to, &c2);
    } else if (e.isLineTo()) {
      f.piece(to, nullptr, nullptr);
    }
  }
  f.close();
  return f.flat;
}

}  // namespace horalux

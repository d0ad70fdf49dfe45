#include "platform/qt/QtOutlineCuts.h"

#include <QPointF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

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

// The outline of path, leaving out the pieces that lie wholly outside keep.
// A curve lies inside the box of its control points, so the test never
// drops a piece that reaches into keep. The pieces kept are the very pieces
// of the whole outline, so a figure stroked for a small repaint has exactly
// the outline it has when the whole window is painted. A run of kept
// pieces begins and ends at points outside keep, so its ends, caps and all,
// never show inside it.
QPainterPath OutlineWithin(const QPainterPath& path, const QRectF& keep) {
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

  auto kept = [&](const OutlinePiece& p) {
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
  };

  QPainterPath outline;
  for (const std::vector<OutlinePiece>& pieces : subpaths) {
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

// Which side of keep a box lies wholly on, if any.
enum class Side { None, Left, Right, Above, Below };

Side SideOf(double left, double top, double right, double bottom, const QRectF& keep) {
  if (right < keep.left()) return Side::Left;
  if (left > keep.right()) return Side::Right;
  if (bottom < keep.top()) return Side::Above;
  if (top > keep.bottom()) return Side::Below;
  return Side::None;
}

}  // namespace

// The area path encloses, the same as path itself in every pixel inside
// keep, but with the pieces of its outline that lie wholly to one side of
// keep replaced by straight lines. The rasteriser finds a pixel's coverage
// from the outline within the pixel's row, to the left of the pixel: a run
// of pieces above, below or to the right of keep adds nothing to a pixel
// inside it, and a run to its left adds, in each row, only how far it
// crosses that row, which a straight line between the same ends, lying on
// the same side, crosses just as far. So a repaint of part of a large
// figure fills only the stretch of its outline that passes through the
// repainted area, and its pixels are exactly those of the whole figure.
QPainterPath FillAreaWithin(const QPainterPath& path, const QRectF& keep) {
  QPainterPath area;
  area.setFillRule(path.fillRule());
  QPointF current;
  Side run = Side::None;  // the side of the straight line just added
  auto add = [&](const QPointF& to, Side side, const QPointF* c1, const QPointF* c2) {
    if (side != Side::None && side == run) {
      area.setElementPositionAt(area.elementCount() - 1, to.x(), to.y());
    } else if (side != Side::None || !c1) {
      area.lineTo(to);
    } else {
      area.cubicTo(*c1, *c2, to);
    }
    run = side;
    current = to;
  };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF to(e);
    if (e.isMoveTo()) {
      area.moveTo(to);
      run = Side::None;
      current = to;
    } else if (e.isLineTo()) {
      add(to,
          SideOf(std::min(current.x(), to.x()), std::min(current.y(), to.y()),
                 std::max(current.x(), to.x()), std::max(current.y(), to.y()), keep),
          nullptr, nullptr);
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const QPointF c1 = to;
      const QPointF c2 = path.elementAt(i + 1);
      const QPointF end = path.elementAt(i + 2);
      i += 2;
      // A curve lies inside the box of its control points.
      const Side side = SideOf(std::min({current.x(), c1.x(), c2.x(), end.x()}),
                               std::min({current.y(), c1.y(), c2.y(), end.y()}),
                               std::max({current.x(), c1.x(), c2.x(), end.x()}),
                               std::max({current.y(), c1.y(), c2.y(), end.y()}), keep);
      add(end, side, &c1, &c2);
    }
  }
  return area;
}

namespace {

// About how many rows of pixels lie between two cuts of a tall outline.
constexpr double kRowsBetweenCuts = 32;

}  // namespace

namespace {

// The rows of cuts of CutAtRows: every `apart` units of the window.
double RowsApart(double pixelRatio) {
  return std::max(1.0, std::round(kRowsBetweenCuts / pixelRatio));
}

}  // namespace

// The first and the last row of cuts that CutAtRows makes for keep: the
// last cut above keep and the first cut below it.
std::pair<double, double> OuterCuts(const QRectF& keep, double pixelRatio) {
  const double apart = RowsApart(pixelRatio);
  return {(std::floor(keep.top() / apart) - 1) * apart,
          (std::ceil(keep.bottom() / apart) + 1) * apart};
}

// The same outline, with each straight line that crosses one of the fixed
// rows of cuts near keep broken there in two. The rasteriser
// fills a tall figure band by band and walks every line that reaches into a
// band from one of its ends to the other, so a long line costs as many
// times its length as there are bands; broken about every 32 rows of
// pixels, each piece is walked about once. The cuts lie at the same rows of
// the window whichever part of it is painted, on whole units, and a cut
// point lies on a step of the grid that the rasteriser rounds to (a 64th of
// a pixel) at the pixel ratio: the translation to a part of the window and
// the scaling to its pixels then round nothing, and a figure has the same
// pixels in a small repaint as in a repaint of everything. Only the rows of
// keep and the cut next beyond each of its edges are cut: the pieces that
// cross keep's rows are then the same whatever keep is, and the rest of a
// line, wholly above or below keep, is passed over by the rasteriser
// without a walk, however far outside the picture it runs. Curves, lines no
// taller than two cuts apart and an outline no taller than that are left as
// they are.
QPainterPath CutAtRows(const QPainterPath& path, double pixelRatio, const QRectF& keep) {
  const double apart = RowsApart(pixelRatio);
  const auto [top, bottom] = OuterCuts(keep, pixelRatio);
  const double firstCut = std::round(top / apart);
  const double lastCut = std::round(bottom / apart);
  if (path.controlPointRect().height() <= 2 * apart) return path;
  // The rasteriser's own grid, a 64th of a pixel, where a 64th of a pixel
  // is a whole fraction of a unit (80 steps a unit at a ratio of 1.25, 128
  // at 2): a cut point then moves no more than the rasteriser moves every
  // point, and an outline that differs by a rounding error between two
  // repaints is cut alike in both. Elsewhere the finest step of 1/64, 2/64,
  // 4/64 ... of a unit that is a whole number of 64ths of a pixel.
  double steps = std::round(pixelRatio * 64);  // steps a unit
  if (std::abs(pixelRatio * 64 - steps) > 1e-9) {
    steps = 64;
    while (steps > 1 &&
           std::abs(pixelRatio * 64 / steps - std::round(pixelRatio * 64 / steps)) > 1e-9) {
      steps /= 2;
    }
  }
  QPainterPath cut;
  cut.setFillRule(path.fillRule());
  QPointF current;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF to(e);
    if (e.isMoveTo()) {
      cut.moveTo(to);
      current = to;
      continue;
    }
    // A curve, such as a round join of a wide pen, is passed on whole.
    if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const QPointF end = path.elementAt(i + 2);
      cut.cubicTo(to, path.elementAt(i + 1), end);
      i += 2;
      current = end;
      continue;
    }
    // The cuts strictly between the line's ends, in the order it meets them.
    const double from = current.y() / apart;
    const double until = to.y() / apart;
    const auto at = [&](double k) {
      const double y = k * apart;
      const double t = (y - current.y()) / (to.y() - current.y());
      cut.lineTo(std::round((current.x() + (to.x() - current.x()) * t) * steps) / steps, y);
    };
    if (std::abs(to.y() - current.y()) <= 2 * apart) {
      // Short lines cost little as they are. Among them are those a
      // stroker puts between the pieces of a curved outline, which differ
      // by a rounding error between the stroke of a whole outline and that
      // of a part of it, and a cut could make a pixel of that.
    } else if (from < until) {
      for (double k = std::max(std::floor(from) + 1, firstCut); k < until && k <= lastCut; ++k)
        at(k);
    } else if (from > until) {
      for (double k = std::min(std::ceil(from) - 1, lastCut); k > until && k >= firstCut; --k)
        at(k);
    }
    cut.lineTo(to);
    current = to;
  }
  return cut;
}

// The same area within the rows top..bottom, with the outline outside them
// laid flat onto them. Every straight line of path lies wholly on one side
// of each of the two rows (CutAtRows has cut it there). A piece above top
// adds nothing to a pixel below it, nor does a line along top, so such a
// piece is replaced by the line along top between the same columns; the
// same below bottom. What remains for the rasteriser to walk lies within
// the rows, however far outside them the figure runs. A curve that crosses
// a row is kept as it is, joined to the flattened pieces by a line from
// its end to the row.
QPainterPath FlattenOutsideRows(const QPainterPath& path, double top, double bottom) {
  QPainterPath flat;
  flat.setFillRule(path.fillRule());
  const auto onto = [&](const QPointF& p) {
    return QPointF(p.x(), std::clamp(p.y(), top, bottom));
  };
  const auto outside = [&](double least, double greatest) {
    return greatest <= top || least >= bottom;
  };
  QPointF current;    // where the outline of path stands
  QPointF emitted;    // where the flattened outline stands
  QPointF start;      // the start of the subpath of path
  bool open = false;  // whether a subpath is under way
  const auto moveEmitted = [&](const QPointF& to) {
    if (emitted != to) flat.lineTo(to);
    emitted = to;
  };
  // A piece from current to `to`, outside the rows or not; a curve with
  // its control points.
  const auto piece = [&](const QPointF& to, const QPointF* c1, const QPointF* c2) {
    double least = std::min(current.y(), to.y()), greatest = std::max(current.y(), to.y());
    if (c1) {
      least = std::min({least, c1->y(), c2->y()});
      greatest = std::max({greatest, c1->y(), c2->y()});
    }
    if (outside(least, greatest)) {
      moveEmitted(onto(current));
      moveEmitted(onto(to));
    } else {
      moveEmitted(current);
      if (c1) {
        flat.cubicTo(*c1, *c2, to);
      } else {
        flat.lineTo(to);
      }
      emitted = to;
    }
    current = to;
  };
  // The closing line of a subpath, made explicit, back to where the
  // flattened subpath began.
  const auto close = [&]() {
    if (!open) return;
    if (current != start) piece(start, nullptr, nullptr);
    moveEmitted(onto(start));
    open = false;
  };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF to(e);
    if (e.isMoveTo()) {
      close();
      start = current = to;
      emitted = onto(to);
      flat.moveTo(emitted);
      open = true;
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const QPointF c2 = path.elementAt(i + 1);
      const QPointF end = path.elementAt(i + 2);
      i += 2;
      piece(end, &to, &c2);
    } else if (e.isLineTo()) {
      piece(to, nullptr, nullptr);
    }
  }
  close();
  return flat;
}

}  // namespace horalux

#include "platform/qt/QtSurface.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/qt/QtConversions.h"

namespace horalux {

namespace {

// Pixel centres: the point GDI addresses as (x, y) is the middle of the
// pixel square that starts there.
QPointF Centre(const Point& p) { return QPointF(p.x + 0.5, p.y + 0.5); }

bool IsThin(const Pen& pen) { return pen.width <= 1; }

// The area a solid pen covers along path: a one-pixel pen keeps the corners
// of a figure square (a corner sharper than 60 degrees is cut off, rather
// than running out in a spike), a wider pen is round at its ends and joins,
// as wide GDI pens are. Strokes are filled as areas rather than drawn as
// lines so that thin and wide pens alike cover exactly their geometric
// extent.
// One piece of an outline: a straight line or a cubic curve, from the end
// of the piece before it.
struct OutlinePiece {
  QPointF from;
  QPointF c1, c2;  // control points of a curve
  QPointF to;
  bool curve = false;
};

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

// The part of the painter's logical plane that can show: the device, and
// within it the clip, if any.
QRectF VisibleArea(const QPainter& painter) {
  // A device's width and height are its logical size or, for an image of a
  // pixel ratio above 1, its size in pixels, which is larger: either way
  // the rectangle holds all of the device.
  const QPaintDevice* device = painter.device();
  QRectF visible =
      painter.transform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
  if (painter.hasClipping()) visible = visible.intersected(painter.clipBoundingRect());
  return visible;
}

// The area a pen covers along path. Only the part of the outline that can
// reach into what shows is stroked: stroking is the costly part of a
// repaint, a repaint of a second hand's rectangle needs only a sliver of
// the dial's rim, and a figure may run far outside the window.
QPainterPath StrokeOf(const QPainter& painter, const QPainterPath& path, const Pen& pen) {
  QPainterPathStroker stroker;
  if (IsThin(pen)) {
    stroker.setWidth(1.0);
    stroker.setCapStyle(Qt::SquareCap);
    stroker.setJoinStyle(Qt::SvgMiterJoin);
  } else {
    stroker.setWidth(pen.width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
  }
  if (painter.transform().type() > QTransform::TxTranslate) return stroker.createStroke(path);
  const double margin = std::max(pen.width, 1) + 2.0;
  const QRectF keep = VisibleArea(painter).adjusted(-margin, -margin, margin, margin);
  if (keep.contains(path.controlPointRect())) return stroker.createStroke(path);
  return stroker.createStroke(OutlineWithin(path, keep));
}

// Sets the painter's antialiasing for one call and puts it back after.
class AntialiasingScope {
 public:
  AntialiasingScope(QPainter& painter, bool on)
      : painter_(painter), was_(painter.testRenderHint(QPainter::Antialiasing)) {
    painter_.setRenderHint(QPainter::Antialiasing, on);
  }
  ~AntialiasingScope() { painter_.setRenderHint(QPainter::Antialiasing, was_); }
  AntialiasingScope(const AntialiasingScope&) = delete;
  AntialiasingScope& operator=(const AntialiasingScope&) = delete;

 private:
  QPainter& painter_;
  bool was_;
};

// Which side of keep a box lies wholly on, if any.
enum class Side { None, Left, Right, Above, Below };

Side SideOf(double left, double top, double right, double bottom, const QRectF& keep) {
  if (right < keep.left()) return Side::Left;
  if (left > keep.right()) return Side::Right;
  if (bottom < keep.top()) return Side::Above;
  if (top > keep.bottom()) return Side::Below;
  return Side::None;
}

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

// About how many rows of pixels lie between two cuts of a tall outline.
constexpr double kRowsBetweenCuts = 32;

// The rows of cuts of CutAtRows: every `apart` units of the window.
double RowsApart(double pixelRatio) {
  return std::max(1.0, std::round(kRowsBetweenCuts / pixelRatio));
}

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

// Fills what path encloses. Only the part of the outline that can reach
// into what shows is rasterised as it is, so a figure that runs far outside
// the window costs no more than the stretch of it inside.
void FillArea(QPainter& painter, const QPainterPath& whole, const QColor& color) {
  if (painter.transform().type() > QTransform::TxTranslate) {
    painter.fillPath(whole, color);
    return;
  }
  // A margin of two pixels keeps every piece that reaches the rows or
  // columns of the visible pixels, rounding and all.
  const QRectF keep = VisibleArea(painter).adjusted(-2, -2, 2, 2);
  if (keep.isEmpty()) return;
  const double pixelRatio = painter.device()->devicePixelRatio();
  if (keep.contains(whole.controlPointRect())) {
    painter.fillPath(CutAtRows(whole, pixelRatio, keep), color);
    return;
  }
  const auto [top, bottom] = OuterCuts(keep, pixelRatio);
  painter.fillPath(
      FillAreaWithin(FlattenOutsideRows(CutAtRows(whole, pixelRatio, keep), top, bottom), keep),
      color);
}

// The brush fills what path encloses, then the pen's stroke lies over it.
// The painter's own pen and brush play no part.
void DrawFigure(QPainter& painter, const QPainterPath& path, const Pen& pen, const Brush& brush) {
  AntialiasingScope antialiased(painter, true);
  if (brush.style == BrushStyle::Solid) FillArea(painter, path, ToQColor(brush.color));
  if (pen.style == PenStyle::Solid)
    FillArea(painter, StrokeOf(painter, path, pen), ToQColor(pen.color));
}

// A box figure. Its outline runs through the centres of the box's edge
// pixels; addOutline adds the figure's outline within that rectangle to a
// path. A box turned the wrong way round is turned back, and a box without
// width or height draws nothing.
template <typename AddOutline>
void DrawBox(QPainter& painter, const Rect& bounds, const Pen& pen, const Brush& brush,
             AddOutline addOutline) {
  const int left = std::min(bounds.left, bounds.right);
  const int right = std::max(bounds.left, bounds.right);
  const int top = std::min(bounds.top, bounds.bottom);
  const int bottom = std::max(bounds.top, bounds.bottom);
  if (left == right || top == bottom) return;
  const QRectF outline(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
  if (outline.width() > 0 && outline.height() > 0) {
    QPainterPath path;
    addOutline(path, outline);
    DrawFigure(painter, path, pen, brush);
    return;
  }
  // A box one pixel wide or high encloses nothing, and its outline folds
  // back on itself into a line or a point. The pen covers that line widened
  // by half its width: a one-pixel pen exactly the box's pixels, a wider pen
  // a bar with round ends.
  if (pen.style == PenStyle::Null) return;
  const double half = IsThin(pen) ? 0.5 : pen.width / 2.0;
  const QRectF covered = outline.adjusted(-half, -half, half, half);
  QPainterPath area;
  if (IsThin(pen)) {
    area.addRect(covered);
  } else {
    area.addRoundedRect(covered, half, half);
  }
  AntialiasingScope antialiased(painter, true);
  FillArea(painter, area, ToQColor(pen.color));
}

// One segment of a one-pixel line, from a up to but not including b, as a
// GDI line is drawn. The end is pulled back by one step along the major
// axis, so that it is the centre of the last pixel the line covers, and
// square caps then cover the first and the last pixel whole. A segment one
// step long is its first pixel alone; a segment of no length draws nothing.
void DrawThinSegment(QPainter& painter, const Point& a, const Point& b, ColorRef color) {
  const int dx = b.x - a.x;
  const int dy = b.y - a.y;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) return;
  QPainterPath area;
  if (steps == 1) {
    area.addRect(QRectF(a.x, a.y, 1, 1));
  } else {
    const QPointF start = Centre(a);
    QPainterPath line(start);
    line.lineTo(start.x() + dx * (steps - 1.0) / steps, start.y() + dy * (steps - 1.0) / steps);
    area = StrokeOf(painter, line, Pen{PenStyle::Solid, 1, color});
  }
  FillArea(painter, area, ToQColor(color));
}

// Whether every corner of box lies inside the ellipse that fills outline.
// An ellipse is convex, so the whole box then lies inside it.
bool InsideEllipse(const QRectF& box, const QRectF& outline) {
  const double a = outline.width() / 2.0;
  const double b = outline.height() / 2.0;
  const QPointF centre = outline.center();
  for (const QPointF& corner :
       {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
    const double dx = (corner.x() - centre.x()) / a;
    const double dy = (corner.y() - centre.y()) / b;
    if (dx * dx + dy * dy > 1.0) return false;
  }
  return true;
}

// A repaint of a small area deep inside a large ellipse, such as the dial
// behind a second hand, meets neither the ellipse's edge nor its pen: every
// pixel there is wholly covered by the fill, whose antialiased coverage is
// then full, and the pen's stroke covers none of them. Filling the area
// plainly draws exactly the pixels the whole figure draws there, without
// rasterising the figure. Returns false, having drawn nothing, when the
// painter's clip reaches near the ellipse's edge.
bool DrawnWithinInterior(QPainter& painter, const Rect& bounds, const Pen& pen,
                         const Brush& brush) {
  if (!painter.hasClipping() || painter.transform().type() > QTransform::TxTranslate) return false;
  const int left = std::min(bounds.left, bounds.right);
  const int right = std::max(bounds.left, bounds.right);
  const int top = std::min(bounds.top, bounds.bottom);
  const int bottom = std::max(bounds.top, bounds.bottom);
  const QRectF outline(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
  if (outline.width() <= 0 || outline.height() <= 0) return false;
  // The pen's half width, and room for how far the curves the rasteriser
  // draws may stray from the true ellipse: the cubic approximation, its
  // flattening into lines and the stroker's offset curves stay well within
  // two pixels.
  const double halfPen = pen.style == PenStyle::Solid ? (IsThin(pen) ? 0.5 : pen.width / 2.0) : 0.0;
  const double reach = halfPen + 2.0 + 0.002 * std::max(outline.width(), outline.height());
  const QRectF clip = painter.clipBoundingRect();
  if (clip.isEmpty()) return false;
  // Each area is filled a pixel wider than the clip's rectangle: on a
  // screen of a fractional pixel ratio the clip's edges fall within pixels,
  // and the fill must cover the clip's pixels whole. The clip keeps the
  // fill inside it.
  std::vector<QRect> areas;
  if (InsideEllipse(clip.adjusted(-reach, -reach, reach, reach), outline)) {
    areas.push_back(clip.toAlignedRect().adjusted(-1, -1, 1, 1));
  } else {
    // The rectangles of a clip that is not a rectangle may each lie
    // inside where their bounding box does not.
    const QRegion region = painter.clipRegion();
    for (const QRect& r : region) {
      const QRect area = r.adjusted(-1, -1, 1, 1);
      if (!InsideEllipse(QRectF(area).adjusted(-reach, -reach, reach, reach), outline)) {
        return false;
      }
      areas.push_back(area);
    }
  }
  if (brush.style == BrushStyle::Solid) {
    AntialiasingScope aliased(painter, false);
    const QColor color = ToQColor(brush.color);
    for (const QRect& r : areas) painter.fillRect(r, color);
  }
  return true;
}

void AddPolygon(QPainterPath& path, std::span<const Point> vertices) {
  if (vertices.empty()) return;
  path.moveTo(Centre(vertices[0]));
  for (std::size_t i = 1; i < vertices.size(); ++i) path.lineTo(Centre(vertices[i]));
  path.closeSubpath();
}

}  // namespace

void QtSurface::Ellipse(const Rect& bounds, const Pen& pen, const Brush& brush) {
  if (DrawnWithinInterior(painter_, bounds, pen, brush)) return;
  DrawBox(painter_, bounds, pen, brush,
          [](QPainterPath& path, const QRectF& outline) { path.addEllipse(outline); });
}

void QtSurface::Rectangle(const Rect& bounds, const Pen& pen, const Brush& brush) {
  DrawBox(painter_, bounds, pen, brush,
          [](QPainterPath& path, const QRectF& outline) { path.addRect(outline); });
}

void QtSurface::RoundRect(const Rect& bounds, int cornerWidth, int cornerHeight, const Pen& pen,
                          const Brush& brush) {
  // The radii are half the corner ellipse. Qt cuts a radius beyond half the
  // figure to it, and makes a plain rectangle for a radius of 0 or less.
  DrawBox(painter_, bounds, pen, brush, [&](QPainterPath& path, const QRectF& outline) {
    path.addRoundedRect(outline, cornerWidth / 2.0, cornerHeight / 2.0, Qt::AbsoluteSize);
  });
}

void QtSurface::Polyline(std::span<const Point> points, const Pen& pen, const Brush&) {
  if (pen.style == PenStyle::Null || points.size() < 2) return;
  AntialiasingScope antialiased(painter_, true);
  if (IsThin(pen)) {
    for (std::size_t i = 1; i < points.size(); ++i)
      DrawThinSegment(painter_, points[i - 1], points[i], pen.color);
    return;
  }
  QPainterPath path(Centre(points[0]));
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(Centre(points[i]));
  FillArea(painter_, StrokeOf(painter_, path, pen), ToQColor(pen.color));
}

void QtSurface::PolyPolygon(std::span<const Point> points, std::span<const int> counts,
                            const Pen& pen, const Brush& brush) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  std::size_t next = 0;
  for (int count : counts) {
    const std::size_t taken =
        std::min(static_cast<std::size_t>(std::max(count, 0)), points.size() - next);
    AddPolygon(path, points.subspan(next, taken));
    next += taken;
  }
  DrawFigure(painter_, path, pen, brush);
}

void QtSurface::Polygon(std::span<const Point> points, const Brush& brush) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  AddPolygon(path, points);
  DrawFigure(painter_, path, Pen{PenStyle::Null, 0, 0}, brush);
}

void QtSurface::MoveTo(int x, int y) { current_ = Point{x, y}; }

void QtSurface::LineTo(int x, int y) {
  const Point end{x, y};
  {
    AntialiasingScope antialiased(painter_, true);
    DrawThinSegment(painter_, current_, end, Rgb(0, 0, 0));
  }
  current_ = end;
}

void QtSurface::FillRect(const Rect& r, ColorRef color) {
  if (r.IsEmpty()) return;
  AntialiasingScope aliased(painter_, false);
  painter_.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(color));
}

}  // namespace horalux

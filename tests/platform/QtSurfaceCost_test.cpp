#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "framework/Rect.h"
#include "platform/qt/QtOutlineCuts.h"

// Figures that run far outside the window cost what their stretch inside
// it costs. The case is a ring of sixty thin bars, each many times taller
// than the window, with a wide pen, as a design of a few kilobytes can ask
// for at 3840 x 2160: the outline of each bar's stroke runs thousands of
// rows above and below the picture.

namespace horalux {
namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

struct Bar {
  std::vector<Point> corners;
};

// Sixty bars 2 units wide and `length` units long at 9.72 pixels a unit,
// centred on a ring of 80 units and turned to point at the centre.
std::vector<Bar> RingOfBars(double length) {
  constexpr double kScale = 9.72;
  const double kHalfLength = length / 2 * kScale;
  constexpr double kHalfWidth = 1 * kScale;
  std::vector<Bar> bars;
  for (int j = 0; j < 60; ++j) {
    const double a = j * std::numbers::pi / 30;
    const double cx = kWidth / 2.0 + 80 * kScale * std::sin(a);
    const double cy = kHeight / 2.0 - 80 * kScale * std::cos(a);
    const double ux = std::sin(a), uy = -std::cos(a);  // along the bar
    const double vx = -uy, vy = ux;                    // across it
    Bar bar;
    for (const auto& [along, across] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      bar.corners.push_back(Point{
          static_cast<int>(std::lround(cx + along * kHalfLength * ux + across * kHalfWidth * vx)),
          static_cast<int>(std::lround(cy + along * kHalfLength * uy + across * kHalfWidth * vy))});
    }
    bars.push_back(bar);
  }
  return bars;
}

// The outline of a bar's wide stroke, as the surface strokes it.
QPainterPath StrokedBar(const Bar& bar, double penWidth) {
  QPainterPath outline;
  outline.moveTo(bar.corners[0].x + 0.5, bar.corners[0].y + 0.5);
  for (std::size_t i = 1; i < bar.corners.size(); ++i) {
    outline.lineTo(bar.corners[i].x + 0.5, bar.corners[i].y + 0.5);
  }
  outline.closeSubpath();
  QPainterPathStroker stroker;
  stroker.setWidth(penWidth);
  stroker.setJoinStyle(Qt::RoundJoin);
  stroker.setCapStyle(Qt::RoundCap);
  return stroker.createStroke(outline);
}

// How far the rasteriser walks down a filled outline: the sum over its
// straight lines of the rows each spans. A curve counts the rows of its
// control points.
double RowsWalked(const QPainterPath& path) {
  double rows = 0;
  QPointF current;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const QPointF end = path.elementAt(i + 2);
      const double top = std::min({current.y(), e.y, path.elementAt(i + 1).y, end.y()});
      const double bottom = std::max({current.y(), e.y, path.elementAt(i + 1).y, end.y()});
      rows += bottom - top;
      current = end;
      i += 2;
    } else {
      if (e.isLineTo()) rows += std::abs(e.y - current.y());
      current = QPointF(e.x, e.y);
    }
  }
  return rows;
}

// Bars of 600 units run some 2,900 pixels beyond the picture at each end.
// What the rasteriser is handed for them, once cut and laid flat near what
// shows, spans far fewer rows than their whole outlines do: the rows above
// and below the picture are no longer walked. Counted, not timed, so that
// neither the speed nor the load of the machine matters.
TEST(QtSurfaceCostTest, FiguresFarOutsideThePictureCostLittle) {
  const QRectF keep = QRectF(0, 0, kWidth, kHeight).adjusted(-2, -2, 2, 2);
  const auto [top, bottom] = OuterCuts(keep, 1.0);
  for (const double pen : {78.0, 1.0}) {
    SCOPED_TRACE(pen);
    double handed = 0, whole = 0;
    for (const Bar& bar : RingOfBars(600)) {
      const QPainterPath stroke = StrokedBar(bar, pen);
      whole += RowsWalked(stroke);
      handed += RowsWalked(
          FillAreaWithin(FlattenOutsideRows(CutAtRows(stroke, 1.0, keep), top, bottom), keep));
    }
    // About half of each bar lies above or below the picture.
    EXPECT_LT(handed, 0.6 * whole) << handed << " rows handed on of " << whole;
  }
}

}  // namespace
}  // namespace horalux

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "framework/Rect.h"
#include "platform/qt/QtOutlineCuts.h"
#include "platform/qt/QtSurface.h"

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
  for (const double pen : {78.0, 1.0}) {
    SCOPED_TRACE(pen);
    double handed = 0, whole = 0;
    for (const Bar& bar : RingOfBars(600)) {
      const QPainterPath stroke = StrokedBar(bar, pen);
      whole += RowsWalked(stroke);
      handed += RowsWalked(FlattenOutside(CutAtGrid(stroke, 1.0, keep), 1.0, keep));
    }
    // About half of each bar lies above or below the picture.
    EXPECT_LT(handed, 0.6 * whole) << handed << " rows handed on of " << whole;
  }
}

// What lies beside the picture is laid flat onto the edges of the cuts
// around it, and costs what the rows between its ends cost, however it
// wanders: a loop wholly to one side costs nothing, and an outline that
// runs down the left side and back up costs the rows it gained. Each case
// encloses the same area as before in every pixel of the picture (filled
// whole by Qt), and is walked no further than `rows` beyond the rows of
// its part inside (the lines that cross the picture's sides included).
TEST(QtSurfaceCostTest, WhatLiesBesideThePictureCostsTheRowsBetweenItsEnds) {
  constexpr int kSide = 200;
  const QRectF keep(0, 0, kSide, kSide);
  struct Case {
    std::string name;
    std::vector<QPointF> inside;   // the part in the picture, in order
    std::vector<QPointF> outside;  // then the part beside it
    double rows;
  };
  const Case cases[] = {
      {"a loop wholly to the left", {}, {{-300, -50}, {-150, -40}, {-160, 900}, {-310, 880}}, 0},
      {"down the left side and back up",
       {{150, 40}, {160, 120}},
       {{-150, 120}, {-180, 1900}, {-220, 900}, {-170, 2500}, {-140, 40}},
       80},
      {"out of the right side, round and back",
       {{40, 30}, {60, 170}},
       {{900, 175}, {950, -3000}, {1000, 4000}, {910, 25}},
       160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    std::vector<QPointF> all = c.inside;
    all.insert(all.end(), c.outside.begin(), c.outside.end());
    path.moveTo(all.front());
    for (std::size_t i = 1; i < all.size(); ++i) path.lineTo(all[i]);
    path.closeSubpath();
    QPainterPath inside;
    for (std::size_t i = 0; i < c.inside.size(); ++i) {
      if (i == 0) inside.moveTo(c.inside[i]);
      inside.lineTo(c.inside[i]);
    }
    const QPainterPath flat = FlattenOutside(path, 1.0, keep);
    EXPECT_LE(RowsWalked(flat), RowsWalked(inside) + c.rows);
    QImage whole(kSide, kSide, QImage::Format_ARGB32);
    QImage flattened(kSide, kSide, QImage::Format_ARGB32);
    for (auto [image, filled] :
         {std::pair<QImage*, const QPainterPath*>{&whole, &path}, {&flattened, &flat}}) {
      image->fill(Qt::white);
      QPainter painter(image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.fillPath(*filled, Qt::black);
    }
    EXPECT_TRUE(whole == flattened);
  }
}

// A paint device of 3840 x 2160 whose engine keeps the outlines it is asked
// to fill instead of rasterising them: what the surface hands Qt's
// rasteriser, to be measured.
class OutlineEngine final : public QPaintEngine {
 public:
  OutlineEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPath(const QPainterPath& path) override { outlines.push_back(path); }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
    QPolygonF polygon;
    for (int i = 0; i < count; ++i) polygon << points[i];
    QPainterPath path;
    path.addPolygon(polygon);
    outlines.push_back(path);
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  Type type() const override { return QPaintEngine::User; }

  std::vector<QPainterPath> outlines;
};

class OutlineDevice final : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine; }
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return kWidth;
      case PdmHeight:
        return kHeight;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 0;
      default:
        return 96;
    }
  }
  mutable OutlineEngine engine;
};

// What the rasteriser is handed for a drawing: the largest extent of a
// straight piece (across or down, whichever is larger) other than a line
// along a row, which it passes over at no cost; and how far it walks along
// the pieces (across plus down, in pixels; a curve the extent of its
// control points).
struct Handed {
  double longestPiece = 0;
  double walk = 0;
};

Handed HandedFor(const std::function<void(DrawingSurface&)>& draw) {
  OutlineDevice device;
  {
    QPainter painter(&device);
    QtSurface surface(painter);
    draw(surface);
  }
  Handed handed;
  for (const QPainterPath& path : device.engine.outlines) {
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      if (e.isCurveTo() && i + 2 < path.elementCount()) {
        QRectF box(current, QPointF(e));
        box = box.normalized().united(
            QRectF(path.elementAt(i + 1), path.elementAt(i + 2)).normalized());
        handed.walk += box.width() + box.height();
        current = path.elementAt(i + 2);
        i += 2;
        continue;
      }
      if (e.isLineTo()) {
        const double across = std::abs(e.x - current.x());
        const double down = std::abs(e.y - current.y());
        handed.walk += across + down;
        if (down > 0) handed.longestPiece = std::max({handed.longestPiece, across, down});
      }
      current = QPointF(e.x, e.y);
    }
  }
  return handed;
}

// A polygon of the ring of bars, as the face draws it.
void DrawBars(DrawingSurface& surface, double length, int pen) {
  for (const Bar& bar : RingOfBars(length)) {
    const int count = static_cast<int>(bar.corners.size());
    surface.PolyPolygon(bar.corners, std::span<const int>(&count, 1),
                        Pen{PenStyle::Solid, pen, Rgb(255, 0, 0)},
                        Brush{BrushStyle::Solid, Rgb(32, 32, 32)});
  }
}

// Lines from one edge of the 16-bit plane to the other, through the
// picture, or the same lines between points just beyond the picture.
void DrawAcross(DrawingSurface& surface, bool wholePlane, int pen) {
  for (int k = 0; k < 24; ++k) {
    const double a = k * std::numbers::pi / 24;
    const double reach = wholePlane ? 32767 : 2300;
    const Point from{static_cast<int>(kWidth / 2 + reach * std::cos(a)),
                     static_cast<int>(kHeight / 2 + reach * std::sin(a))};
    const Point to{static_cast<int>(kWidth / 2 - reach * std::cos(a)),
                   static_cast<int>(kHeight / 2 - reach * std::sin(a))};
    if (pen < 0) {
      surface.MoveTo(from.x, from.y);
      surface.LineTo(to.x, to.y);
    } else {
      const std::vector<Point> line{from, to};
      surface.Polyline(line, Pen{PenStyle::Solid, pen, Rgb(0, 0, 255)}, Brush{});
    }
  }
}

// Whatever a figure's size, the rasteriser is handed pieces no longer than
// two rows or columns of cuts (64 pixels), besides lines along a row, and
// walks about as far as for the same figure cut off just beyond the
// picture. The figures are those of the designs that took seconds to
// paint: the bars (here 29,000 pixels long against 6,200 that just
// cross the picture), the same with a pen 1,555 pixels wide, wide and
// one-pixel lines across the whole plane. Counted, not timed, so that
// neither the speed nor the load of the machine matters.
TEST(QtSurfaceCostTest, TheRasteriserIsHandedOnlyWhatShows) {
  struct Case {
    std::string name;
    std::function<void(DrawingSurface&)> far;   // running far beyond the picture
    std::function<void(DrawingSurface&)> near;  // just reaching past its edges
  };
  const std::vector<Case> cases = {
      {"bars 3000 units long, pen 78", [](DrawingSurface& s) { DrawBars(s, 3000, 78); },
       [](DrawingSurface& s) { DrawBars(s, 640, 78); }},
      {"bars 3000 units long, pen 1555", [](DrawingSurface& s) { DrawBars(s, 3000, 1555); },
       [](DrawingSurface& s) { DrawBars(s, 640, 1555); }},
      {"wide lines across the plane", [](DrawingSurface& s) { DrawAcross(s, true, 3); },
       [](DrawingSurface& s) { DrawAcross(s, false, 3); }},
      {"one-pixel lines across the plane", [](DrawingSurface& s) { DrawAcross(s, true, -1); },
       [](DrawingSurface& s) { DrawAcross(s, false, -1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Handed far = HandedFor(c.far);
    const Handed near = HandedFor(c.near);
    EXPECT_LE(far.longestPiece, 64.0);
    EXPECT_LE(far.walk, 1.5 * near.walk) << far.walk << " against " << near.walk;
  }
}

// A bar narrower than its pen shows only as its two long sides moved out by
// half the pen and its round ends: the rasteriser is handed little more
// than those, as for a plain fill of the bar already widened, and not also
// the sides moved in (Qt's stroker hands on both, twice the walk). Cases: a
// bar down across the picture, one across it, and one with an end inside.
TEST(QtSurfaceCostTest, ABarUnderAWiderPenIsHandedOnlyItsOuterSides) {
  struct Case {
    std::string name;
    Point from, to;
  };
  const Case cases[] = {
      {"down across", {-400, -600}, {kWidth + 300, kHeight + 500}},
      {"across", {-600, kHeight / 3}, {kWidth + 600, kHeight / 2}},
      {"from inside the picture down off it",
       {kWidth / 3, kHeight / 4},
       {kWidth / 2, kHeight + 500}},
  };
  const int pen = 78;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double dx = c.to.x - c.from.x;
    const double dy = c.to.y - c.from.y;
    const double length = std::hypot(dx, dy);
    const auto moved = [&](const Point& p, double by) {
      return Point{static_cast<int>(std::lround(p.x - dy / length * by)),
                   static_cast<int>(std::lround(p.y + dx / length * by))};
    };
    const std::vector<Point> bar{moved(c.from, -10), moved(c.to, -10), moved(c.to, 10),
                                 moved(c.from, 10)};
    const double reach = 10 + pen / 2.0;
    const std::vector<Point> widened{moved(c.from, -reach), moved(c.to, -reach), moved(c.to, reach),
                                     moved(c.from, reach)};
    const int count = 4;
    const Handed stroked = HandedFor([&](DrawingSurface& s) {
      s.PolyPolygon(bar, std::span<const int>(&count, 1), Pen{PenStyle::Solid, pen, Rgb(255, 0, 0)},
                    Brush{BrushStyle::Solid, Rgb(32, 32, 32)});
    });
    const Handed filled = HandedFor([&](DrawingSurface& s) {
      s.PolyPolygon(widened, std::span<const int>(&count, 1), Pen{PenStyle::Null, 0, 0},
                    Brush{BrushStyle::Solid, Rgb(255, 0, 0)});
    });
    EXPECT_LE(stroked.walk, 1.2 * filled.walk) << stroked.walk << " against " << filled.walk;
  }
}

}  // namespace
}  // namespace horalux

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <chrono>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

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

// Sixty bars 2 x 600 units at 9.72 pixels a unit, centred on a ring of 80
// units and turned to point at the centre.
std::vector<Bar> RingOfTallBars() {
  constexpr double kScale = 9.72;
  constexpr double kHalfLength = 300 * kScale;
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

void DrawBars(DrawingSurface& surface, const std::vector<Bar>& bars, int penWidth) {
  const Pen pen{penWidth > 0 ? PenStyle::Solid : PenStyle::Null, penWidth, Rgb(200, 0, 0)};
  const Brush brush{BrushStyle::Solid, Rgb(30, 30, 30)};
  const int count = 4;
  for (const Bar& bar : bars) surface.PolyPolygon(bar.corners, std::span(&count, 1), pen, brush);
}

struct CostCase {
  std::string name;
  int penWidth;
  QRegion clip;  // empty: the whole picture
};

TEST(QtSurfaceCostTest, FiguresFarOutsideThePictureCostLittle) {
  const std::vector<Bar> bars = RingOfTallBars();
  const std::vector<CostCase> cases = {
      {"a wide pen, the whole picture", 78, QRegion()},
      {"a wide pen, a band across the middle", 78, QRegion(0, 1000, kWidth, 100)},
      {"no pen, the whole picture", 0, QRegion()},
      {"no pen, a band across the middle", 0, QRegion(0, 1000, kWidth, 100)},
      {"a thin pen, the whole picture", 1, QRegion()},
      {"a thin pen, a band across the middle", 1, QRegion(0, 1000, kWidth, 100)},
  };
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (const CostCase& c : cases) {
    image.fill(Qt::white);
    QPainter painter(&image);
    if (!c.clip.isEmpty()) painter.setClipRegion(c.clip);
    QtSurface surface(painter);
    const auto start = std::chrono::steady_clock::now();
    DrawBars(surface, bars, c.penWidth);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // The clock's budget is 50 ms a paint on a desktop machine; the bound
    // leaves room for a slow or busy test machine and an unoptimised
    // build, and still fails the whole outline being rasterised, which
    // took seconds with a wide pen.
    EXPECT_LT(took.count(), 400) << c.name;
  }
}

}  // namespace
}  // namespace horalux

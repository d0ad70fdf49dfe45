#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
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

// The least time of a few paints, in milliseconds.
double PaintTime(QImage& image, const std::vector<Bar>& bars, const CostCase& c) {
  double least = 1e9;
  for (int run = 0; run < 3; ++run) {
    image.fill(Qt::white);
    QPainter painter(&image);
    if (!c.clip.isEmpty()) painter.setClipRegion(c.clip);
    QtSurface surface(painter);
    const auto start = std::chrono::steady_clock::now();
    DrawBars(surface, bars, c.penWidth);
    least = std::min(
        least, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count());
  }
  return least;
}

// Bars of 600 units run some 2,900 pixels beyond the picture at each end;
// bars of 250 units just reach past its edges and show the same. Painting
// the long ones may cost little more than the short ones, measured side by
// side so that the speed of the machine does not matter.
TEST(QtSurfaceCostTest, FiguresFarOutsideThePictureCostLittle) {
  const std::vector<Bar> tall = RingOfBars(600);
  const std::vector<Bar> reaching = RingOfBars(250);
  // A repaint of a band of rows is not among the cases: there the lines
  // of the bars that lie along the band still run far to its left and
  // right, and cost what their length costs.
  const std::vector<CostCase> cases = {
      {"a wide pen", 78, QRegion()},
      {"no pen", 0, QRegion()},
      {"a thin pen", 1, QRegion()},
  };
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (const CostCase& c : cases) {
    const double far = PaintTime(image, tall, c);
    const double near = PaintTime(image, reaching, c);
    // Before the outline outside the picture was laid flat and cut only
    // near it, the tall bars took 10 to 20 times as long.
    EXPECT_LT(far, 2 * near + 10) << c.name << ": " << far << " ms against " << near << " ms";
  }
}

}  // namespace
}  // namespace horalux

// A moving hand must leave nothing behind: everything the Qt drawing layer
// paints for a hand lies inside the rectangle the hand invalidates.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <array>
#include <span>

#include "hands/ClockHand.h"
#include "platform/qt/QtSurface.h"
#include "tests/support/DesignInMemory.h"

namespace horalux {
namespace {

using design_fixture::Hand;
using design_fixture::Outline;
using design_fixture::Real;

// The least rectangle holding every pixel that is not white; empty when
// there is none.
Rect Painted(const QImage& image) {
  Rect r{image.width(), image.height(), 0, 0};
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
      r.left = std::min(r.left, x);
      r.top = std::min(r.top, y);
      r.right = std::max(r.right, x + 1);
      r.bottom = std::max(r.bottom, y + 1);
    }
  }
  return r.IsEmpty() ? Rect{} : r;
}

TEST(HandRepaintTest, EveryPaintedPixelOfAHandLiesInItsInvalidRectangle) {
  const auto recipe = Hand({{-12, 0}, {0, 6}, {30, 3}, {70, 0}}, Rgb(0, 0, 0));
  ClockHand hand(Outline(recipe), recipe.color, 5, -3, Real(100));
  hand.Layout(Rect{0, 0, 240, 240});
  bool edgePixelsPainted = false;
  for (int p = 0; p < 60; ++p) {
    hand.SetPosition(p);
    hand.SetPosition(p);  // the rectangle of this position alone
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      QtSurface surface(painter);
      std::array<Point, ClockHand::kMaxVertices> points;
      for (int i = 0; i < hand.VertexCount(); ++i) {
        points[static_cast<std::size_t>(i)] =
            Point{hand.CurrentPolygon()[i].x, hand.CurrentPolygon()[i].y};
      }
      surface.Polygon(std::span<const Point>(points.data(), hand.VertexCount()),
                      Brush{BrushStyle::Solid, recipe.color});
    }
    const Rect painted = Painted(image);
    const Rect invalid = hand.InvalidRect();
    EXPECT_EQ(Union(invalid, painted), invalid) << "position " << p;
    // The vertex box alone, without the row and column on its far edges,
    // would leave a trail.
    const Rect vertices = hand.PreviousBounds();
    if (painted.right > vertices.right || painted.bottom > vertices.bottom)
      edgePixelsPainted = true;
  }
  EXPECT_TRUE(edgePixelsPainted);
}

}  // namespace
}  // namespace horalux

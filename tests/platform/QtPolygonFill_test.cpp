#include "platform/qt/QtPolygonFill.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// The fill is checked against the exact area each pixel shares with the
// outline, worked out here by clipping the outline to the pixel's square;
// against Qt's own antialiased fill; and across clips and pictures of part
// of the window, whose pixels must be those of the whole.

namespace horalux {
namespace {

using Polygon = std::vector<QPointF>;

QPainterPath PathOf(const std::vector<Polygon>& polygons, Qt::FillRule rule) {
  QPainterPath path;
  path.setFillRule(rule);
  for (const Polygon& polygon : polygons) {
    path.moveTo(polygon.front());
    for (std::size_t i = 1; i < polygon.size(); ++i) path.lineTo(polygon[i]);
    path.closeSubpath();
  }
  return path;
}

// The part of the polygon where side(p) >= 0. Side is linear, so an edge
// crosses the boundary where side's sign changes, at the share of its
// length that side's values give.
template <typename Side>
Polygon CutTo(const Polygon& polygon, Side side) {
  Polygon out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const QPointF a = polygon[i];
    const QPointF b = polygon[(i + 1) % polygon.size()];
    const double sa = side(a);
    const double sb = side(b);
    if (sa >= 0) out.push_back(a);
    if ((sa >= 0) != (sb >= 0)) out.push_back(a + (b - a) * (sa / (sa - sb)));
  }
  return out;
}

double Area(const Polygon& polygon) {
  double twice = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const QPointF a = polygon[i];
    const QPointF b = polygon[(i + 1) % polygon.size()];
    twice += a.x() * b.y() - b.x() * a.y();
  }
  return std::abs(twice) / 2;
}

// The share of pixel (x, y) that a simple polygon covers.
double Coverage(const Polygon& polygon, int x, int y) {
  Polygon cut = CutTo(polygon, [&](QPointF p) { return p.x() - x; });
  cut = CutTo(cut, [&](QPointF p) { return x + 1 - p.x(); });
  cut = CutTo(cut, [&](QPointF p) { return p.y() - y; });
  cut = CutTo(cut, [&](QPointF p) { return y + 1 - p.y(); });
  return cut.size() < 3 ? 0.0 : Area(cut);
}

QImage White(int width, int height, qreal ratio = 1.0) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  image.setDevicePixelRatio(ratio);
  return image;
}

// Fills path black over all of image, as a repaint of the whole window.
bool FillWhole(QImage& image, const QPainterPath& path, const QColor& color = Qt::black) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRegion whole(image.rect());
  return FillStraightOutline(QtFillTarget{image, QPoint(0, 0), whole, image.rect()}, painter, path,
                             color);
}

int Largest(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return largest;
}

struct Shape {
  std::string name;
  Polygon polygon;
};

// A hand aslant, a thin needle, a concave arrow, a box with edges inside
// pixels, a triangle whose long side halves the pixels it crosses, and a
// band aslant that runs far beyond both sides of the picture.
std::vector<Shape> Shapes() {
  return {
      {"hand", {{10.5, 10.5}, {27.3, 4.9}, {28.1, 7.2}, {11.2, 12.6}}},
      {"needle", {{3.5, 28.5}, {29.7, 2.2}, {30.1, 2.6}}},
      {"arrow", {{4, 4}, {26, 14}, {4, 24}, {12, 14}}},
      {"box", {{1.25, 1.5}, {13.75, 1.5}, {13.75, 9.25}, {1.25, 9.25}}},
      {"triangle", {{2, 2}, {22, 2}, {2, 22}}},
      {"beyond", {{-900, 3.3}, {700, 10.7}, {650, 20.2}, {-850, 28.9}}},
  };
}

TEST(QtPolygonFillTest, CoversEachPixelByTheShareOfItsArea) {
  for (const Shape& shape : Shapes()) {
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
      QImage image = White(32, 32);
      ASSERT_TRUE(FillWhole(image, PathOf({shape.polygon}, rule))) << shape.name;
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          const double expected = 255.0 * (1.0 - Coverage(shape.polygon, x, y));
          EXPECT_NEAR(qGreen(image.pixel(x, y)), expected, 1.0)
              << shape.name << " at (" << x << ", " << y << ")";
        }
      }
    }
  }
}

TEST(QtPolygonFillTest, KeepsTheFillRuleWhereOutlinesOverlap) {
  const Polygon outer{{2, 2}, {20, 2}, {20, 20}, {2, 20}};
  const Polygon inner{{8, 8}, {14, 8}, {14, 14}, {8, 14}};
  QImage oddEven = White(24, 24);
  QImage winding = White(24, 24);
  ASSERT_TRUE(FillWhole(oddEven, PathOf({outer, inner}, Qt::OddEvenFill)));
  ASSERT_TRUE(FillWhole(winding, PathOf({outer, inner}, Qt::WindingFill)));
  EXPECT_EQ(oddEven.pixel(10, 10), qRgb(255, 255, 255)) << "the odd-even hole";
  EXPECT_EQ(oddEven.pixel(4, 4), qRgb(0, 0, 0));
  EXPECT_EQ(winding.pixel(10, 10), qRgb(0, 0, 0)) << "wound twice, filled once";
  EXPECT_EQ(winding.pixel(14, 10), qRgb(0, 0, 0)) << "an inner edge inside the fill";
}

// Qt moves each corner to the nearest 64th of a pixel and sums its cover in
// 256ths, which changes a pixel's share by a few 255ths where an edge is
// long; the exact share is within one of the fill, as the case above shows.
TEST(QtPolygonFillTest, LooksLikeQtsAntialiasedFill) {
  for (const Shape& shape : Shapes()) {
    for (qreal ratio : {1.0, 1.5, 2.0}) {
      const QPainterPath path = PathOf({shape.polygon}, Qt::OddEvenFill);
      QImage own = White(64, 64, ratio);
      ASSERT_TRUE(FillWhole(own, path, QColor(30, 90, 200)));
      QImage qt = White(64, 64, ratio);
      QPainter painter(&qt);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.fillPath(path, QColor(30, 90, 200));
      painter.end();
      EXPECT_LE(Largest(own, qt), 4) << shape.name << " at a pixel ratio of " << ratio;
    }
  }
}

// A repaint of part of the window: the picture of the repainted area
// starts at origin (in the window's units), and the clip holds a few
// rectangles of it. Every pixel of the clip must be the whole's, and no
// other drawn.
struct PartCase {
  qreal ratio;
  QPoint origin;
};

void ExpectPartOfTheWhole(const Shape& shape, const PartCase& c) {
  const QPainterPath path = PathOf({shape.polygon}, Qt::OddEvenFill);
  const int size = static_cast<int>(std::ceil(40 * c.ratio));
  QImage whole = White(size, size, c.ratio);
  ASSERT_TRUE(FillWhole(whole, path));
  const QPoint pixelOrigin(static_cast<int>(c.origin.x() * c.ratio),
                           static_cast<int>(c.origin.y() * c.ratio));
  QImage part = White(size - pixelOrigin.x(), size - pixelOrigin.y(), c.ratio);
  QRegion clip;
  for (const QRect& r : {QRect(0, 0, 9, 40), QRect(11, 3, 5, 2), QRect(17, 0, 30, 13)}) clip += r;
  {
    QPainter painter(&part);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-c.origin);
    ASSERT_TRUE(FillStraightOutline(QtFillTarget{part, pixelOrigin, clip, whole.rect()}, painter,
                                    path, Qt::black));
  }
  int drawn = 0;
  for (int y = 0; y < part.height(); ++y) {
    for (int x = 0; x < part.width(); ++x) {
      const QRgb expected = clip.contains(QPoint(x, y)) ? whole.pixel(QPoint(x, y) + pixelOrigin)
                                                        : qRgb(255, 255, 255);
      ASSERT_EQ(part.pixel(x, y), expected)
          << shape.name << " at (" << x << ", " << y << "), ratio " << c.ratio;
      drawn += part.pixel(x, y) != qRgb(255, 255, 255);
    }
  }
  EXPECT_GT(drawn, 20) << "the clip holds part of the " << shape.name << " at ratio " << c.ratio;
}

TEST(QtPolygonFillTest, DrawsThePixelsOfTheWholeInAnyClipAndPicture) {
  const std::vector<Shape> shapes = Shapes();
  for (const PartCase& c : {PartCase{1.0, {7, 3}}, PartCase{1.25, {8, 4}}, PartCase{1.5, {6, 2}},
                            PartCase{2.0, {5, 3}}}) {
    ExpectPartOfTheWhole(shapes.front(), c);
    ExpectPartOfTheWhole(shapes.back(), c);
  }
}

TEST(QtPolygonFillTest, LeavesToQtWhatItDoesNotFill) {
  struct Case {
    std::string name;
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    bool curved = false;
    bool rotated = false;
    bool aliased = false;
    QColor color = Qt::black;
    bool otherImage = false;
  };
  const std::vector<Case> cases = {
      {.name = "a curve", .curved = true},
      {.name = "a rotation", .rotated = true},
      {.name = "aliased drawing", .aliased = true},
      {.name = "a translucent colour", .color = QColor(0, 0, 0, 128)},
      {.name = "an image not premultiplied", .format = QImage::Format_ARGB32},
      {.name = "an image the painter does not draw on", .otherImage = true},
  };
  for (const Case& c : cases) {
    QImage image(20, 20, c.format);
    image.fill(Qt::white);
    QImage other = image.copy();
    QPainterPath path = PathOf({{{2, 2}, {18, 2}, {18, 18}}}, Qt::OddEvenFill);
    if (c.curved) path.addEllipse(QRectF(3, 3, 10, 10));
    const QRegion whole(image.rect());
    {
      QPainter painter(c.otherImage ? &other : &image);
      painter.setRenderHint(QPainter::Antialiasing, !c.aliased);
      if (c.rotated) painter.rotate(10);
      EXPECT_FALSE(FillStraightOutline(QtFillTarget{image, QPoint(0, 0), whole, image.rect()},
                                       painter, path, c.color))
          << c.name;
    }
    EXPECT_EQ(image.pixel(15, 5), qRgb(255, 255, 255)) << c.name << ": nothing drawn";
  }
}

}  // namespace
}  // namespace horalux

#include "platform/qt/QtSurface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <span>
#include <string>
#include <vector>

// The surface is painted into a white image and its pixels read back. Edges
// that run along pixel rows and columns are exact even antialiased; curved
// and slanted edges are blended, so the tests look at pixels clearly inside
// or outside them.

namespace horalux {
namespace {

constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

const Pen kThinRed{PenStyle::Solid, 1, kRed};
const Pen kNoPen{PenStyle::Null, 1, kRed};
const Brush kHollow{BrushStyle::Hollow, kBlue};
const Brush kSolidBlue{BrushStyle::Solid, kBlue};

using Drawing = std::function<void(DrawingSurface&)>;

QImage Paint(const Drawing& draw, int size = 40) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QtSurface surface(painter);
  draw(surface);
  painter.end();
  return image;
}

ColorRef At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return Rgb(qRed(p), qGreen(p), qBlue(p));
}

// True when the pixel is mostly the given pure colour: each channel within
// 40 of it. Pixels on a curved outline are never exactly the pen colour.
bool Mostly(const QImage& image, int x, int y, ColorRef color) {
  const ColorRef p = At(image, x, y);
  return std::abs(RedOf(p) - RedOf(color)) <= 40 && std::abs(GreenOf(p) - GreenOf(color)) <= 40 &&
         std::abs(BlueOf(p) - BlueOf(color)) <= 40;
}

bool AllWhite(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (At(image, x, y) != kWhite) return false;
  return true;
}

struct BoxFigure {
  const char* name;
  std::function<void(DrawingSurface&, const Rect&, const Pen&, const Brush&)> draw;
};

const std::vector<BoxFigure>& BoxFigures() {
  static const std::vector<BoxFigure> figures = {
      {"ellipse",
       [](DrawingSurface& s, const Rect& r, const Pen& p, const Brush& b) { s.Ellipse(r, p, b); }},
      {"rectangle", [](DrawingSurface& s, const Rect& r, const Pen& p,
                       const Brush& b) { s.Rectangle(r, p, b); }},
      {"roundrect", [](DrawingSurface& s, const Rect& r, const Pen& p,
                       const Brush& b) { s.RoundRect(r, 8, 8, p, b); }},
  };
  return figures;
}

// Odd sizes put the middle of each side on a pixel centre, where even an
// ellipse's outline covers its pixel nearly whole.
TEST(QtSurfaceTest, BoxFiguresLeaveRightAndBottomEdgeOutside) {
  const Rect box{5, 5, 26, 26};
  const int mid = 15;
  for (const BoxFigure& figure : BoxFigures()) {
    SCOPED_TRACE(figure.name);
    const QImage image = Paint([&](DrawingSurface& s) { figure.draw(s, box, kThinRed, kHollow); });
    EXPECT_TRUE(Mostly(image, box.left, mid, kRed));
    EXPECT_TRUE(Mostly(image, box.right - 1, mid, kRed));
    EXPECT_TRUE(Mostly(image, mid, box.top, kRed));
    EXPECT_TRUE(Mostly(image, mid, box.bottom - 1, kRed));
    EXPECT_EQ(At(image, box.left - 1, mid), kWhite);
    EXPECT_EQ(At(image, box.right, mid), kWhite);
    EXPECT_EQ(At(image, mid, box.top - 1), kWhite);
    EXPECT_EQ(At(image, mid, box.bottom), kWhite);
    // A one-pixel outline is one pixel thick (the ellipse's curve just
    // touches the pixels next to it), and a hollow brush fills nothing
    // inside it.
    EXPECT_TRUE(Mostly(image, box.left + 1, mid, kWhite));
    EXPECT_TRUE(Mostly(image, box.right - 2, mid, kWhite));
    EXPECT_EQ(At(image, mid, mid), kWhite);
  }
}

TEST(QtSurfaceTest, RectangleOutlineIsExactlyOnFirstAndLastColumn) {
  const QImage image = Paint([](DrawingSurface& s) {
    s.Rectangle(Rect{0, 0, 10, 10}, kThinRed, kHollow);
  });
  for (int x = 0; x <= 10; ++x) {
    SCOPED_TRACE("column " + std::to_string(x));
    EXPECT_EQ(At(image, x, 5), x == 0 || x == 9 ? kRed : kWhite);
    EXPECT_EQ(At(image, x, 0), x < 10 ? kRed : kWhite);
    EXPECT_EQ(At(image, x, 9), x < 10 ? kRed : kWhite);
  }
}

// A box one pixel wide or high is a line of pixels, and a box of one pixel
// a single pixel; a wider pen widens that line on every side.
TEST(QtSurfaceTest, BoxOnePixelAcrossIsALineOfPixels) {
  for (const BoxFigure& figure : BoxFigures()) {
    SCOPED_TRACE(figure.name);
    const QImage image = Paint([&](DrawingSurface& s) {
      figure.draw(s, Rect{5, 5, 6, 15}, kThinRed, kSolidBlue);
      figure.draw(s, Rect{10, 5, 11, 6}, kThinRed, kSolidBlue);
      figure.draw(s, Rect{20, 10, 30, 11}, Pen{PenStyle::Solid, 5, kRed}, kSolidBlue);
    });
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 18; ++x) {
        const bool line = (x == 5 && y >= 5 && y < 15) || (x == 10 && y == 5);
        ASSERT_EQ(At(image, x, y), line ? kRed : kWhite) << x << "," << y;
      }
    }
    // Five pixels centred on row 10: rows 8 to 12, round at the ends.
    EXPECT_EQ(At(image, 25, 7), kWhite);
    EXPECT_EQ(At(image, 25, 8), kRed);
    EXPECT_EQ(At(image, 25, 12), kRed);
    EXPECT_EQ(At(image, 25, 13), kWhite);
    EXPECT_EQ(At(image, 20, 10), kRed);
    EXPECT_EQ(At(image, 17, 10), kWhite);
    EXPECT_EQ(At(image, 32, 10), kWhite);
  }
}

TEST(QtSurfaceTest, SolidBrushFillsInsideTheOutlineWithOrWithoutPen) {
  const Rect box{5, 5, 26, 26};
  for (const BoxFigure& figure : BoxFigures()) {
    for (const Pen& pen : {kThinRed, kNoPen}) {
      SCOPED_TRACE(std::string(figure.name) + (pen.style == PenStyle::Null ? " null pen" : " pen"));
      const QImage image = Paint([&](DrawingSurface& s) { figure.draw(s, box, pen, kSolidBlue); });
      EXPECT_EQ(At(image, 15, 15), kBlue);
      EXPECT_EQ(At(image, box.left + 2, 15), kBlue);
      EXPECT_EQ(At(image, box.right - 3, 15), kBlue);
      EXPECT_EQ(At(image, box.right, 15), kWhite);
      EXPECT_EQ(At(image, 15, box.bottom), kWhite);
      if (pen.style == PenStyle::Null) {
        // No outline colour anywhere on the edge.
        EXPECT_EQ(GreenOf(At(image, box.left, 15)), RedOf(At(image, box.left, 15)));
      } else {
        EXPECT_TRUE(Mostly(image, box.left, 15, kRed));
      }
    }
  }
}

TEST(QtSurfaceTest, NullPenAndHollowBrushPaintNothing) {
  const Rect box{5, 5, 26, 26};
  for (const BoxFigure& figure : BoxFigures()) {
    SCOPED_TRACE(figure.name);
    EXPECT_TRUE(AllWhite(Paint([&](DrawingSurface& s) { figure.draw(s, box, kNoPen, kHollow); })));
  }
  const std::array<Point, 4> square = {Point{5, 5}, Point{25, 5}, Point{25, 25}, Point{5, 25}};
  const std::array<int, 1> counts = {4};
  EXPECT_TRUE(
      AllWhite(Paint([&](DrawingSurface& s) { s.PolyPolygon(square, counts, kNoPen, kHollow); })));
  EXPECT_TRUE(AllWhite(Paint([&](DrawingSurface& s) { s.Polyline(square, kNoPen, kHollow); })));
}

// A five-pixel pen on the outline through the centres of column 10 covers
// 10.5 - 2.5 .. 10.5 + 2.5, columns 8 to 12; on the right, through the
// centres of column 29, columns 27 to 31.
TEST(QtSurfaceTest, ThickPenIsCentredOnTheOutline) {
  const Pen thick{PenStyle::Solid, 5, kRed};
  const QImage image = Paint([&](DrawingSurface& s) {
    s.Rectangle(Rect{10, 10, 30, 30}, thick, kHollow);
  });
  const int mid = 20;
  struct Case {
    int x;
    ColorRef color;
  } cases[] = {{7, kWhite},  {8, kRed},  {12, kRed}, {13, kWhite},
               {26, kWhite}, {27, kRed}, {31, kRed}, {32, kWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.x));
    EXPECT_EQ(At(image, c.x, mid), c.color);
    EXPECT_EQ(At(image, mid, c.x), c.color);
  }
}

TEST(QtSurfaceTest, ZeroWidthPenDrawsOnePixelLineLikeWidthOne) {
  const auto draw = [](int width) {
    return [width](DrawingSurface& s) {
      const Pen pen{PenStyle::Solid, width, kRed};
      s.Rectangle(Rect{5, 5, 20, 20}, pen, kHollow);
      s.Ellipse(Rect{22, 5, 37, 20}, pen, kHollow);
      const std::array<Point, 3> line = {Point{5, 30}, Point{30, 30}, Point{30, 38}};
      s.Polyline(line, pen, kHollow);
    };
  };
  const QImage zero = Paint(draw(0));
  EXPECT_EQ(zero, Paint(draw(1)));
  EXPECT_EQ(At(zero, 5, 12), kRed);
  EXPECT_EQ(At(zero, 6, 12), kWhite);
  EXPECT_EQ(At(zero, 4, 12), kWhite);
  EXPECT_EQ(At(zero, 17, 30), kRed);
  EXPECT_EQ(At(zero, 17, 29), kWhite);
  EXPECT_EQ(At(zero, 17, 31), kWhite);
}

TEST(QtSurfaceTest, PolyPolygonLeavesHoleWhereTwoPolygonsOverlap) {
  const std::array<Point, 8> points = {Point{5, 5},   Point{25, 5},  Point{25, 25}, Point{5, 25},
                                       Point{15, 15}, Point{35, 15}, Point{35, 35}, Point{15, 35}};
  const std::array<int, 2> counts = {4, 4};
  for (const Pen& pen : {kThinRed, kNoPen}) {
    SCOPED_TRACE(pen.style == PenStyle::Null ? "null pen" : "pen");
    const QImage image =
        Paint([&](DrawingSurface& s) { s.PolyPolygon(points, counts, pen, kSolidBlue); });
    EXPECT_EQ(At(image, 10, 10), kBlue);
    EXPECT_EQ(At(image, 20, 20), kWhite);
    EXPECT_EQ(At(image, 30, 30), kBlue);
    EXPECT_EQ(At(image, 30, 10), kWhite);
  }
}

// A polygon of two vertices is a line there and back; its outline covers
// the pixels from one vertex to the other and no further.
TEST(QtSurfaceTest, TwoVertexPolygonOutlineEndsAtItsVertices) {
  const std::array<Point, 2> points = {Point{3, 3}, Point{3, 7}};
  const std::array<int, 1> counts = {2};
  const QImage image =
      Paint([&](DrawingSurface& s) { s.PolyPolygon(points, counts, kThinRed, kSolidBlue); });
  for (int y = 0; y < 12; ++y) {
    SCOPED_TRACE("row " + std::to_string(y));
    EXPECT_EQ(At(image, 3, y), y >= 3 && y <= 7 ? kRed : kWhite);
  }
}

// Counts reaching past the points are cut to them, never read beyond.
TEST(QtSurfaceTest, PolyPolygonCountsBeyondThePointsAreCut) {
  const std::array<Point, 4> points = {Point{5, 5}, Point{25, 5}, Point{25, 25}, Point{5, 25}};
  const std::array<int, 3> counts = {-2, 4, 50};
  const QImage image =
      Paint([&](DrawingSurface& s) { s.PolyPolygon(points, counts, kNoPen, kSolidBlue); });
  EXPECT_EQ(At(image, 15, 15), kBlue);
  EXPECT_EQ(At(image, 30, 30), kWhite);
}

// The five points of a star drawn in one stroke enclose the middle twice;
// alternate filling leaves it empty.
TEST(QtSurfaceTest, PolygonFillsAlternateWithoutOutline) {
  std::array<Point, 5> star;
  for (int i = 0; i < 5; ++i) {
    const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    star[static_cast<std::size_t>(i)] =
        Point{static_cast<int>(std::lround(20 + 18 * std::cos(angle))),
              static_cast<int>(std::lround(20 + 18 * std::sin(angle)))};
  }
  QImage image(40, 40, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The painter's own pen and brush must neither show nor be lost.
  const QPen green(Qt::green, 3);
  painter.setPen(green);
  painter.setBrush(Qt::yellow);
  QtSurface surface(painter);
  surface.Polygon(star, kSolidBlue);
  EXPECT_EQ(painter.pen(), green);
  EXPECT_EQ(painter.brush(), QBrush(Qt::yellow));
  painter.end();

  EXPECT_EQ(At(image, 20, 20), kWhite);
  EXPECT_EQ(At(image, 20, 6), kBlue);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Blends of blue and white only: red and green stay equal.
      const ColorRef p = At(image, x, y);
      ASSERT_EQ(RedOf(p), GreenOf(p)) << x << "," << y;
      ASSERT_EQ(BlueOf(p), 255) << x << "," << y;
    }
  }
}

// A corner ellipse 20 pixels wide and high has a radius of 10: the corner
// pixel is cut away, a pixel 4 in from both edges is inside.
TEST(QtSurfaceTest, RoundRectCornerIsTheWholeCornerEllipse) {
  const QImage round = Paint([](DrawingSurface& s) {
    s.RoundRect(Rect{5, 5, 36, 36}, 20, 20, kNoPen, kSolidBlue);
  });
  EXPECT_EQ(At(round, 7, 7), kWhite);
  EXPECT_EQ(At(round, 9, 9), kBlue);
  EXPECT_EQ(At(round, 20, 6), kBlue);
  const QImage square = Paint([](DrawingSurface& s) {
    s.RoundRect(Rect{5, 5, 36, 36}, 0, 0, kNoPen, kSolidBlue);
  });
  EXPECT_EQ(At(square, 7, 7), kBlue);
}

TEST(QtSurfaceTest, OnePixelLinesLeaveOutTheirEndPoint) {
  const QImage image = Paint([](DrawingSurface& s) {
    const std::array<Point, 3> bend = {Point{5, 10}, Point{15, 10}, Point{15, 20}};
    s.Polyline(bend, kThinRed, kHollow);
    s.MoveTo(25, 5);
    s.LineTo(25, 15);
    s.LineTo(26, 15);
  });
  EXPECT_EQ(At(image, 5, 10), kRed);
  EXPECT_EQ(At(image, 14, 10), kRed);
  EXPECT_EQ(At(image, 15, 10), kRed);  // the bend starts the second segment
  EXPECT_EQ(At(image, 15, 19), kRed);
  EXPECT_EQ(At(image, 15, 20), kWhite);
  EXPECT_EQ(At(image, 15, 9), kWhite);
  EXPECT_EQ(At(image, 16, 10), kWhite);

  const ColorRef black = Rgb(0, 0, 0);
  EXPECT_EQ(At(image, 25, 5), black);
  EXPECT_EQ(At(image, 25, 14), black);
  EXPECT_EQ(At(image, 25, 15), black);  // a step of one pixel draws its first pixel
  EXPECT_EQ(At(image, 26, 15), kWhite);
  EXPECT_EQ(At(image, 24, 10), kWhite);
  EXPECT_EQ(At(image, 26, 10), kWhite);
}

TEST(QtSurfaceTest, PolylineOfOnePointDrawsNothing) {
  const std::array<Point, 1> dot = {Point{20, 20}};
  for (int width : {0, 1, 7}) {
    SCOPED_TRACE("width " + std::to_string(width));
    EXPECT_TRUE(AllWhite(Paint([&](DrawingSurface& s) {
      s.Polyline(dot, Pen{PenStyle::Solid, width, kRed}, kSolidBlue);
    })));
  }
}

TEST(QtSurfaceTest, FillRectFillsExactlyTheHalfOpenRectangle) {
  const QImage image = Paint([](DrawingSurface& s) {
    s.FillRect(Rect{3, 4, 7, 9}, kRed);
    s.FillRect(Rect{20, 20, 20, 30}, kBlue);
  });
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 3 && x < 7 && y >= 4 && y < 9;
      ASSERT_EQ(At(image, x, y), inside ? kRed : kWhite) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace horalux

namespace horalux {
namespace {

// A repaint of part of the window strokes only the part of an outline that
// reaches into it; what it draws there must be exactly what a paint of the
// whole window draws, or the seams of every second hand's repaint would show.
TEST(QtSurfaceTest, APartialRepaintDrawsExactlyWhatTheWholePaintDraws) {
  const Pen thick{PenStyle::Solid, 5, Rgb(200, 0, 0)};
  const Pen thin{PenStyle::Solid, 1, Rgb(0, 0, 200)};
  const Brush fill{BrushStyle::Solid, Rgb(250, 250, 210)};
  std::array<Point, 34> zigzag{};
  for (int i = 0; i < 34; ++i) zigzag[i] = Point{5 + 5 * i, i % 2 == 0 ? 60 : 66};
  // A tall slanted sliver, like a long hand: its outline is cut into rows.
  const std::array<Point, 4> sliver{Point{20, 175}, Point{27, 172}, Point{161, 4}, Point{158, 3}};
  auto drawing = [&](DrawingSurface& s) {
    s.Ellipse(Rect{8, 8, 172, 172}, thick, fill);
    s.RoundRect(Rect{30, 30, 150, 150}, 40, 30, thin, Brush{BrushStyle::Hollow, 0});
    s.Polyline(zigzag, thick, fill);
    s.Polygon(sliver, Brush{BrushStyle::Solid, Rgb(0, 120, 0)});
  };
  const QImage whole = Paint(drawing, 180);
  for (const QRect part : {QRect(85, 2, 12, 90), QRect(0, 80, 30, 30), QRect(140, 140, 40, 40),
                           QRect(61, 50, 7, 30)}) {
    QImage image(180, 180, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setClipRect(part);
      QtSurface surface(painter);
      drawing(surface);
    }
    for (int y = part.top(); y <= part.bottom(); ++y) {
      for (int x = part.left(); x <= part.right(); ++x) {
        ASSERT_EQ(image.pixel(x, y), whole.pixel(x, y)) << "at " << x << "," << y;
      }
    }
  }
}

// The outline through the centres of the pixels corners names, from the
// first corner, filled alternately as the surface fills polygons.
QPainterPath ThroughCentres(std::span<const Point> corners) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.moveTo(corners[0].x + 0.5, corners[0].y + 0.5);
  for (const Point& p : corners) path.lineTo(p.x + 0.5, p.y + 0.5);
  return path;
}

// A long slanted figure is filled in pieces of a few rows each, which must
// add up to the figure Qt fills in one piece: the pieces' ends are rounded
// to the rasteriser's own 64th of a pixel, so no pixel may differ by more
// than a level or two.
TEST(QtSurfaceTest, ATallPolygonIsFilledAsItIsWhole) {
  const std::array<Point, 6> hand{Point{203, 398}, Point{214, 396}, Point{297, 9},
                                  Point{300, 2},   Point{294, 8},   Point{196, 390}};
  const QImage drawn = Paint([&](DrawingSurface& s) { s.Polygon(hand, kSolidBlue); }, 400);
  QImage whole(400, 400, QImage::Format_ARGB32);
  whole.fill(Qt::white);
  {
    QPainter painter(&whole);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ThroughCentres(hand), QColor(0, 0, 255));
  }
  int blue = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 400; ++x) {
      const QRgb a = drawn.pixel(x, y);
      const QRgb b = whole.pixel(x, y);
      ASSERT_LE(std::abs(qRed(a) - qRed(b)), 2) << "at " << x << "," << y;
      ASSERT_LE(std::abs(qGreen(a) - qGreen(b)), 2) << "at " << x << "," << y;
      if (a == qRgb(0, 0, 255)) ++blue;
    }
  }
  // The figure is there, not just left out by both.
  EXPECT_GT(blue, 2000);
}

// A case of a polygon drawn with a round pen of the given width.
struct PolygonUnderPen {
  std::string name;
  std::vector<Point> corners;
  int pen;
};

// The case's polygon filled blue and stroked red by the surface, on a white
// picture of size x size.
QImage DrawnBySurface(const PolygonUnderPen& c, int size) {
  const int count = static_cast<int>(c.corners.size());
  const Pen pen{PenStyle::Solid, c.pen, kRed};
  return Paint(
      [&](DrawingSurface& s) {
        s.PolyPolygon(c.corners, std::span<const int>(&count, 1), pen, kSolidBlue);
      },
      size);
}

// A polygon filled blue and stroked red with a round pen, drawn plainly
// with Qt on a white picture of size x size.
QImage FilledAndStrokedByQt(const std::vector<Point>& corners, int pen, int size,
                            QImage::Format format) {
  QImage plain(size, size, format);
  plain.fill(Qt::white);
  QPainter painter(&plain);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path = ThroughCentres(corners);
  path.closeSubpath();
  painter.fillPath(path, QColor(0, 0, 255));
  QPainterPathStroker stroker;
  stroker.setWidth(pen);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  painter.fillPath(stroker.createStroke(path), QColor(255, 0, 0));
  return plain;
}

// A pen wide enough to cover all of a polygon leaves nothing of its fill
// to show, and the surface then leaves the fill out. The pixels must be
// those of the fill with the whole stroke over it, drawn plainly with Qt. Small figures,
// which the surface hands to the rasteriser uncut.
TEST(QtSurfaceTest, APenThatCoversAPolygonLeavesThePixelsOfFillAndStroke) {
  const PolygonUnderPen cases[] = {
      {"a bar narrower than the pen", {{20, 12}, {26, 12}, {24, 32}, {18, 32}}, 21},
      {"the same bar given the other way round", {{18, 32}, {24, 32}, {26, 12}, {20, 12}}, 21},
      {"a long bar whose ends are shorter than half the pen",
       {{6, 10}, {12, 8}, {42, 38}, {36, 40}},
       26},
      {"a bar just too wide to be covered", {{20, 12}, {27, 12}, {25, 32}, {18, 32}}, 13},
      {"a triangle", {{16, 16}, {30, 20}, {18, 26}}, 24},
      {"a star, whose middle is a hole", {{25, 12}, {30, 30}, {15, 19}, {35, 19}, {20, 30}}, 30},
      {"a thin sliver", {{12, 20}, {36, 21}, {12, 22}}, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage drawn = DrawnBySurface(c, 48);
    const QImage plain = FilledAndStrokedByQt(c.corners, c.pen, 48, drawn.format());
    int differing = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) differing += drawn.pixel(x, y) != plain.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
  }
}

// Long thin figures under a wide pen, as the hands and bars of designs
// are: ends inside the picture, off it, or both, either way round, and a
// corner sharper than the pen is wide. The surface cuts long lines into
// pieces (as in ATallPolygonIsFilledAsItIsWhole), and the cut stroke's
// pixels differ from Qt's own fill and stroke by a few levels (up to five
// seen); a hole, or an edge darker or lighter where the stroke's two sides
// meet, differs by twenty and more.
TEST(QtSurfaceTest, ALongFigureUnderAWiderPenIsStrokedAsQtStrokesIt) {
  const PolygonUnderPen cases[] = {
      {"a bar with both ends inside", {{100, 60}, {112, 58}, {300, 330}, {288, 332}}, 40},
      {"the same bar given the other way round",
       {{288, 332}, {300, 330}, {112, 58}, {100, 60}},
       40},
      {"a bar with one end off the picture", {{180, 200}, {190, 196}, {420, 700}, {410, 704}}, 33},
      {"a bar across the picture", {{-100, 150}, {-100, 160}, {500, 190}, {500, 180}}, 61},
      {"a needle", {{200, 20}, {203, 20}, {205, 380}, {202, 380}}, 24},
      {"a wedge", {{50, 300}, {350, 290}, {60, 330}}, 50},
  };
  constexpr int kSize = 400;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage drawn = DrawnBySurface(c, kSize);
    const QImage plain = FilledAndStrokedByQt(c.corners, c.pen, kSize, drawn.format());
    int worst = 0;
    int red = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const QRgb a = drawn.pixel(x, y);
        const QRgb b = plain.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
        red += a == qRgb(255, 0, 0);
      }
    }
    EXPECT_LE(worst, 8);
    EXPECT_GT(red, 2000);
  }
}

}  // namespace
}  // namespace horalux

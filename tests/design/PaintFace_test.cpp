#include "design/PaintFace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "design/FaceShape.h"
#include "design/Palette.h"
#include "platform/recording/RecordingSurface.h"

namespace horalux {
namespace {

LogPen SolidPen(std::int16_t width) { return LogPen{kPenSolid, {width, 0}, Rgb(0, 0, 0)}; }
const LogPen kNoPen{kPenNull, {0, 0}, Rgb(0, 0, 0)};
const LogBrush kWhiteFill{kBrushSolid, Rgb(255, 255, 255), 0};

std::unique_ptr<FaceShape> Box(ShapeKind kind, const LogPen& pen, int x1, int y1, int x2, int y2) {
  std::unique_ptr<FaceShape> shape = MakeFaceShape(kind, pen, kWhiteFill);
  shape->SetBounds(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                   static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2), 0, 0);
  return shape;
}

std::vector<std::string> Painted(const FaceShapeList& shapes, const Rect& paintRect) {
  RecordingSurface surface;
  PaintFace(shapes, surface, paintRect);
  return surface.Lines();
}

constexpr Rect kEverything{-32768, -32768, 32767, 32767};

TEST(PaintFaceTest, EmptyListPaintsNothing) {
  FaceShapeList shapes;
  EXPECT_TRUE(Painted(shapes, kEverything).empty());
}

// An ellipse without outline from (10, 10) to (20, 20): its test rectangle
// is its own box.
TEST(PaintFaceTest, ShapeIsDrawnWholeWhenItsTestRectangleMeetsThePaintRectangle) {
  FaceShapeList shapes;
  shapes.push_back(Box(ShapeKind::Ellipse, kNoPen, 10, 10, 20, 20));
  const std::string whole = "ellipse 10 10 20 20 pen=null,0,000000 brush=solid,FFFFFF";
  const struct {
    const char* name;
    Rect paint;
    bool drawn;
  } cases[] = {
      {"ends where the shape starts", {0, 0, 10, 30}, false},
      {"starts where the shape ends", {20, 0, 40, 30}, false},
      {"above", {0, 0, 40, 10}, false},
      {"one pixel on the left edge", {0, 0, 11, 30}, true},
      {"one pixel on the bottom edge", {0, 19, 40, 40}, true},
      {"one pixel in the corner", {19, 19, 40, 40}, true},
      {"inside", {12, 12, 14, 14}, true},
      {"empty paint rectangle inside", {15, 15, 15, 15}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Painted(shapes, c.paint),
              c.drawn ? std::vector<std::string>{whole} : std::vector<std::string>{});
  }
}

// A circle from x = 30 lies outside a paint rectangle that ends at 26; a
// pen of five pixels reaches to 25, inside it, a pen of four to 26 only.
TEST(PaintFaceTest, ThickPenWidensTheTestRectangle) {
  const Rect paint{0, 0, 26, 40};
  const struct {
    const char* name;
    std::int16_t width;
    bool drawn;
  } cases[] = {
      {"no reach", 0, false}, {"reaches the edge only", 4, false}, {"reaches in", 5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaceShapeList shapes;
    shapes.push_back(Box(ShapeKind::Ellipse, SolidPen(c.width), 30, 10, 40, 20));
    EXPECT_EQ(Painted(shapes, paint).size(), c.drawn ? 1u : 0u);
  }
}

// With x1 ten pixels right of x2 (or y1 ten below y2), a pen of five pixels
// or less leaves the test rectangle empty wherever the paint is; a pen of
// six makes it two pixels wide.
TEST(PaintFaceTest, BoxTurnedInsideOutByTwicePenWidthIsNeverPainted) {
  const struct {
    const char* name;
    ShapeKind kind;
    int x1, y1, x2, y2;
    std::int16_t width;
    bool drawn;
  } cases[] = {
      {"rectangle x, pen 5", ShapeKind::Rectangle, 30, 0, 20, 10, 5, false},
      {"rectangle x, pen 0", ShapeKind::Rectangle, 30, 0, 20, 10, 0, false},
      {"ellipse y, pen 5", ShapeKind::Ellipse, 0, 30, 10, 20, 5, false},
      {"roundrect x, pen 5", ShapeKind::RoundRect, 30, 0, 20, 10, 5, false},
      {"rectangle x, pen 6", ShapeKind::Rectangle, 30, 0, 20, 10, 6, true},
      {"ellipse y, pen 6", ShapeKind::Ellipse, 0, 30, 10, 20, 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaceShapeList shapes;
    shapes.push_back(Box(c.kind, SolidPen(c.width), c.x1, c.y1, c.x2, c.y2));
    EXPECT_EQ(Painted(shapes, kEverything).size(), c.drawn ? 1u : 0u);
  }
}

TEST(PaintFaceTest, PointShapeWithoutPointsIsNeverPainted) {
  FaceShapeList shapes;
  shapes.push_back(MakeFaceShape(ShapeKind::Polyline, SolidPen(3), kWhiteFill));
  shapes.push_back(MakeFaceShape(ShapeKind::PolyPolygon, SolidPen(3), kWhiteFill));
  EXPECT_TRUE(Painted(shapes, kEverything).empty());
}

TEST(PaintFaceTest, PolyPolygonReachesTheSurfaceWithItsCountsClippedToItsPoints) {
  auto shape = std::make_unique<FacePolyPolygon>(kNoPen, kWhiteFill);
  shape->AddPolyCount(3);
  shape->AddPolyCount(90);
  shape->SetPolyCount(2);
  for (std::int16_t i = 0; i < 5; ++i) shape->AddPoint(i, static_cast<std::int16_t>(i * 2));
  shape->SetPointCount(5);
  FaceShapeList shapes;
  shapes.push_back(std::move(shape));
  EXPECT_EQ(Painted(shapes, kEverything),
            std::vector<std::string>{
                "polypolygon 2 3,2 0,0 1,2 2,4 3,6 4,8 pen=null,0,000000 brush=solid,FFFFFF"});
}

// A triangle without outline whose points reach x = 20 and y = 30: its fill
// runs through the centres of those pixels and covers them in part, so a
// repaint of the column at x = 20 or the row at y = 30 draws it, one beyond
// them does not.
TEST(PaintFaceTest, PointShapeIsDrawnByARepaintOfItsLastColumnOrRow) {
  auto shape = std::make_unique<FacePolyPolygon>(kNoPen, kWhiteFill);
  shape->AddPolyCount(3);
  shape->SetPolyCount(1);
  shape->AddPoint(10, 10);
  shape->AddPoint(20, 10);
  shape->AddPoint(15, 30);
  shape->SetPointCount(3);
  FaceShapeList shapes;
  shapes.push_back(std::move(shape));
  const struct {
    const char* name;
    Rect paint;
    bool drawn;
  } cases[] = {
      {"the column of the right-most point", {20, 0, 40, 40}, true},
      {"the row of the lowest point", {0, 30, 40, 40}, true},
      {"right of it", {21, 0, 40, 40}, false},
      {"below it", {0, 31, 40, 40}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Painted(shapes, c.paint).size(), c.drawn ? 1u : 0u);
  }
}

// Three overlapping squares and one apart from them: any repaint draws the
// shapes it meets in list order, so what covers what stays the same.
TEST(PaintFaceTest, PartialRepaintKeepsListOrder) {
  FaceShapeList shapes;
  shapes.push_back(Box(ShapeKind::Rectangle, kNoPen, 0, 0, 20, 20));
  shapes.push_back(Box(ShapeKind::Ellipse, kNoPen, 10, 10, 30, 30));
  shapes.push_back(Box(ShapeKind::Rectangle, kNoPen, 5, 5, 25, 25));
  shapes.push_back(Box(ShapeKind::Ellipse, kNoPen, 100, 100, 110, 110));
  const auto first = [](const std::vector<std::string>& lines) {
    std::vector<std::string> words;
    for (const std::string& line : lines) words.push_back(line.substr(0, line.find(" pen=")));
    return words;
  };
  EXPECT_EQ(first(Painted(shapes, kEverything)),
            (std::vector<std::string>{"rectangle 0 0 20 20", "ellipse 10 10 30 30",
                                      "rectangle 5 5 25 25", "ellipse 100 100 110 110"}));
  EXPECT_EQ(first(Painted(shapes, Rect{12, 12, 18, 18})),
            (std::vector<std::string>{"rectangle 0 0 20 20", "ellipse 10 10 30 30",
                                      "rectangle 5 5 25 25"}));
  EXPECT_EQ(first(Painted(shapes, Rect{21, 21, 26, 26})),
            (std::vector<std::string>{"ellipse 10 10 30 30", "rectangle 5 5 25 25"}));
}

// The objects that a design file holds in place of the face shapes never
// reach the face list, which takes face shapes only; empty items are passed
// over.
TEST(PaintFaceTest, EmptyItemsArePassedOver) {
  FaceShapeList shapes;
  shapes.push_back(nullptr);
  shapes.push_back(Box(ShapeKind::Rectangle, kNoPen, 0, 0, 5, 5));
  shapes.push_back(nullptr);
  EXPECT_EQ(Painted(shapes, kEverything).size(), 1u);
}

TEST(PaletteTest, BackgroundColoursByIndex) {
  const struct {
    const char* name;
    int index;
    ColorRef color;
  } cases[] = {
      {"white", 0, Rgb(255, 255, 255)},       {"black", 33, Rgb(0, 0, 0)},
      {"light grey", 16, Rgb(192, 192, 192)}, {"second row, second column", 9, Rgb(192, 0, 0)},
      {"orange", 35, Rgb(255, 128, 0)},       {"last", 47, Rgb(64, 0, 64)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PaletteColor(c.index), c.color);
    EXPECT_EQ(Palette()[static_cast<std::size_t>(c.index)], c.color);
  }
  EXPECT_EQ(PaletteColor(-1), std::nullopt);
  EXPECT_EQ(PaletteColor(48), std::nullopt);
}

// Box shapes given the wrong way round. One whose test rectangle, made
// from the corners as given and widened by the pen, is inside out is never
// painted; one that is painted is tested against the box its drawing
// covers, so a partial repaint draws it wherever a whole repaint does.
TEST(PaintFaceTest, BoxGivenTheWrongWayRoundIsTestedWhereItIsDrawn) {
  const struct {
    const char* name;
    ShapeKind kind;
    int pen;
    Rect corners;  // as given: x1, y1, x2, y2
    Rect paint;
    bool drawn;
  } cases[] = {
      {"an ellipse back to front with a thick pen, repainted where it lies",
       ShapeKind::Ellipse,
       66,
       {422, 191, 326, 289},
       {0, 0, 320, 240},
       true},
      {"the same, repainted beyond its pen",
       ShapeKind::Ellipse,
       66,
       {422, 191, 326, 289},
       {0, 0, 259, 240},
       false},
      {"a rectangle upside down, repainted above where the corners lie",
       ShapeKind::Rectangle,
       20,
       {100, 150, 200, 120},
       {0, 0, 300, 105},
       true},
      {"a round rectangle back to front, repainted on its right",
       ShapeKind::RoundRect,
       10,
       {200, 100, 185, 150},
       {205, 0, 300, 300},
       true},
      {"back to front by twice the pen: never painted",
       ShapeKind::Ellipse,
       5,
       {200, 100, 190, 150},
       kEverything,
       false},
      {"upside down by more than twice the pen: never painted",
       ShapeKind::Rectangle,
       2,
       {100, 150, 200, 140},
       kEverything,
       false},
  };
  for (const auto& c : cases) {
    FaceShapeList shapes;
    shapes.push_back(Box(c.kind, SolidPen(static_cast<std::int16_t>(c.pen)), c.corners.left,
                         c.corners.top, c.corners.right, c.corners.bottom));
    EXPECT_EQ(Painted(shapes, c.paint).size(), c.drawn ? 1u : 0u) << c.name;
  }
}

}  // namespace
}  // namespace horalux

/*
 * Tests the face shapes: what a new shape holds, how bounds and points are stored, and what Draw
 * sends to a surface. DrawnLines draws a shape on a RecordingSurface and returns the calls as
 * text, so that one string checks coordinates, pen and brush together. Ellipse, rectangle and
 * round rectangle take their box from SetBounds, while a polyline grows its box from the points
 * added. Much of the rest is about limits: values beyond 16 bits, full point and count arrays, and
 * recorded counts that disagree with what was added.
 */
#include "design/FaceShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/recording/RecordingSurface.h"

namespace horalux {
namespace {

// The width is a pair of numbers, as in the Windows LOGPEN; the first is the one that shows up in
// the drawn text as "solid,3".
const LogPen kRedPen3{kPenSolid, {3, 0}, Rgb(255, 0, 0)};
const LogBrush kHollowBlack{kBrushHollow, Rgb(0, 0, 0), 0};
const LogBrush kSolidGreen{kBrushSolid, Rgb(0, 128, 0), 0};

std::vector<std::string> DrawnLines(const FaceShape& shape) {
  RecordingSurface surface;
  shape.Draw(surface);
  return surface.Lines();
}

TEST(FaceShapeTest, NewShapeOfEveryKindCopiesPenAndBrushAndStartsInsideOut) {
  const struct {
    const char* name;
    ShapeKind kind;
  } kinds[] = {{"ellipse", ShapeKind::Ellipse},
               {"rectangle", ShapeKind::Rectangle},
               {"roundrect", ShapeKind::RoundRect},
               {"polyline", ShapeKind::Polyline},
               {"polypolygon", ShapeKind::PolyPolygon}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    const std::unique_ptr<FaceShape> shape = MakeFaceShape(k.kind, kRedPen3, kSolidGreen);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Kind(), k.kind);
    EXPECT_EQ(shape->ShapePen(), kRedPen3);
    EXPECT_EQ(shape->ShapeBrush(), kSolidGreen);
    // Left and top start at the largest value and right and bottom at the smallest, so the first
    // point added replaces all four sides by plain minimum and maximum, with no special case for
    // an empty shape.
    EXPECT_EQ(shape->Bounds(), (Rect{32767, 32767, -32767, -32767}));
    EXPECT_EQ(shape->CornerWidth(), 0);
    EXPECT_EQ(shape->CornerHeight(), 0);
    EXPECT_EQ(shape->PointsAdded(), 0);
    EXPECT_EQ(shape->CountsAdded(), 0);
  }
}

TEST(FaceShapeTest, BoxKindsStoreCornersUnsortedAndDrawThem) {
  const struct {
    const char* name;
    ShapeKind kind;
    const char* drawn;
  } cases[] = {
      {"ellipse", ShapeKind::Ellipse, "ellipse 30 20 10 40 pen=solid,3,FF0000 brush=hollow,000000"},
      {"rectangle", ShapeKind::Rectangle,
       "rectangle 30 20 10 40 pen=solid,3,FF0000 brush=hollow,000000"},
      // The corner ellipse is twice (x3 - x1) by twice (y3 - y1).
      {"roundrect", ShapeKind::RoundRect,
       "roundrect 30 20 10 40 -20 10 pen=solid,3,FF0000 brush=hollow,000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<FaceShape> shape = MakeFaceShape(c.kind, kRedPen3, kHollowBlack);
    // x1 = 30 lies right of x2 = 10 and the order is kept. The third point gives the round
    // rectangle's corner: 2 * (20 - 30) = -20 wide and 2 * (25 - 20) = 10 high, so a corner size
    // may be negative.
    shape->SetBounds(30, 20, 10, 40, 20, 25);
    EXPECT_EQ(shape->Bounds(), (Rect{30, 20, 10, 40}));
    EXPECT_EQ(DrawnLines(*shape), std::vector<std::string>{c.drawn});
  }
}

TEST(FaceShapeTest, RoundRectCornerBeyondSixteenBitsIsHeldAtTheLimit) {
  FaceRoundRect shape(kRedPen3, kHollowBlack);
  // The doubled differences are 2 * (32767 + 32768) = 131070 and 2 * (-32768 - 32767) = -131070.
  // Each is held at the nearer 16-bit limit; cut to 16 bits instead, they would become -2 and 2.
  shape.SetBounds(-32768, 32767, 0, 0, 32767, -32768);
  EXPECT_EQ(shape.CornerWidth(), 32767);
  EXPECT_EQ(shape.CornerHeight(), -32768);
}

TEST(FaceShapeTest, PenAndBrushStylesReachTheSurface) {
  // Colours are printed as red, green, blue in hexadecimal, so Rgb(1, 2, 3) appears as 010203.
  const struct {
    const char* name;
    LogPen pen;
    LogBrush brush;
    const char* drawn;
  } cases[] = {
      {"solid pen, solid brush",
       {kPenSolid, {2, 0}, Rgb(1, 2, 3)},
       {kBrushSolid, Rgb(4, 5, 6), 0},
       "rectangle 0 0 5 5 pen=solid,2,010203 brush=solid,040506"},
      {"null pen keeps its width",
       {kPenNull, {7, 0}, Rgb(255, 255, 255)},
       {kBrushHollow, Rgb(0, 0, 255), 0},
       "rectangle 0 0 5 5 pen=null,7,FFFFFF brush=hollow,0000FF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaceRectangle shape(c.pen, c.brush);
    shape.SetBounds(0, 0, 5, 5, 0, 0);
    EXPECT_EQ(DrawnLines(shape), std::vector<std::string>{c.drawn});
  }
}

// The pen width widens the test rectangle whatever the pen style, and the
// widening is worked out beyond the 16-bit range instead of wrapping.
TEST(FaceShapeTest, ShapeBoundsAreWidenedByThePenWidth) {
  FaceEllipse solid(kRedPen3, kHollowBlack);
  // Each side moves out by the full pen width of 3, not by half of it: 10 - 3 = 7 and 30 + 3 = 33.
  solid.SetBounds(10, 20, 30, 40, 0, 0);
  EXPECT_EQ(solid.ShapeBounds(), (Rect{7, 17, 33, 43}));

  FaceEllipse null({kPenNull, {4, 0}, 0}, kHollowBlack);
  null.SetBounds(10, 20, 30, 40, 0, 0);
  EXPECT_EQ(null.ShapeBounds(), (Rect{6, 16, 34, 44}));

  FaceRectangle edge(kRedPen3, kHollowBlack);
  // The box already fills the 16-bit range, so -32768 - 3 = -32771 and 32767 + 3 = 32770 fit only
  // a wider type. The result must not be narrowed back.
  edge.SetBounds(-32768, -32768, 32767, 32767, 0, 0);
  EXPECT_EQ(edge.ShapeBounds(), (Rect{-32771, -32771, 32770, 32770}));
}

TEST(FaceShapeTest, PointsMakeTheBoundsAndSetBoundsLeavesThem) {
  FacePolyline line(kRedPen3, kHollowBlack);
  EXPECT_TRUE(line.AddPoint(10, 20));
  EXPECT_EQ(line.Bounds(), (Rect{10, 20, 10, 20}));
  // Lowers the left side to -5 and raises the bottom to 40, leaving top and right alone; the next
  // point, (7, 0), changes only the top.
  EXPECT_TRUE(line.AddPoint(-5, 40));
  EXPECT_TRUE(line.AddPoint(7, 0));
  EXPECT_EQ(line.Bounds(), (Rect{-5, 0, 10, 40}));
  // Has no effect on a polyline: its box has to go on matching its points.
  line.SetBounds(100, 100, 200, 200, 300, 300);
  EXPECT_EQ(line.Bounds(), (Rect{-5, 0, 10, 40}));
  EXPECT_EQ(line.PointsAdded(), 3);
  EXPECT_EQ(line.Points()[1], (ShapePoint{-5, 40}));
}

TEST(FaceShapeTest, PolylineDrawsItsPointCountButNeverMoreThanWereAdded) {
  const struct {
    const char* name;
    std::int16_t pointCount;
    const char* drawn;
  } cases[] = {
      {"all", 3, "polyline 3 1,2 3,4 5,6 pen=solid,3,FF0000 brush=solid,008000"},
      {"fewer", 2, "polyline 2 1,2 3,4 pen=solid,3,FF0000 brush=solid,008000"},
      {"more than added", 50, "polyline 3 1,2 3,4 5,6 pen=solid,3,FF0000 brush=solid,008000"},
      {"negative", -1, "polyline 0 pen=solid,3,FF0000 brush=solid,008000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FacePolyline line(kRedPen3, kSolidGreen);
    line.AddPoint(1, 2);
    line.AddPoint(3, 4);
    line.AddPoint(5, 6);
    // The number drawn is the point count held between 0 and the points added. Here three were
    // added, so 50 draws 3 and -1 draws 0, which still reaches the surface as a polyline without
    // points.
    line.SetPointCount(c.pointCount);
    EXPECT_EQ(DrawnLines(line), std::vector<std::string>{c.drawn});
  }
}

TEST(FaceShapeTest, PointAndCountBeyondTheLimitAreRefused) {
  FacePolyPolygon shape(kRedPen3, kHollowBlack);
  // Fills the shape to its limit of 100 with x running from 0 to 99, hence the right side of 99
  // below.
  for (int i = 0; i < FaceShape::kMaxPoints; ++i)
    ASSERT_TRUE(shape.AddPoint(static_cast<std::int16_t>(i), 0));
  // A refused point must leave the box alone as well as the list: (-500, 500) would have moved the
  // left and bottom sides.
  EXPECT_FALSE(shape.AddPoint(-500, 500));
  EXPECT_EQ(shape.PointsAdded(), 100);
  EXPECT_EQ(shape.Bounds(), (Rect{0, 0, 99, 0}));
  EXPECT_EQ(shape.Points().back(), (ShapePoint{99, 0}));

  // Counts have their own limit of 20, separate from the points. The refused 9 is not stored, so
  // the last count remains 5.
  for (int i = 0; i < FaceShape::kMaxPolyCounts; ++i) ASSERT_TRUE(shape.AddPolyCount(5));
  EXPECT_FALSE(shape.AddPolyCount(9));
  EXPECT_EQ(shape.CountsAdded(), 20);
  EXPECT_EQ(shape.PolyCounts().back(), 5);
}

// Six points and the counts as given: what reaches the surface never takes
// more points than were added.
TEST(FaceShapeTest, PolyPolygonCountsAreClippedToThePoints) {
  // The counts are served in order from the six points. {4, 4} gives 4 and then the 2 left; {6, 3,
  // 3} gives 6, 0, 0, and the empty polygons still count towards the total. A negative count
  // becomes 0 and uses up nothing, so in {-4, 3} the second polygon starts at the first point.
  const struct {
    const char* name;
    std::vector<std::int16_t> counts;
    std::int16_t polyCount;
    const char* drawn;
  } cases[] = {
      {"counts add up to the points",
       {3, 3},
       2,
       "polypolygon 2 3,3 0,0 1,0 1,1 5,5 6,5 6,6 pen=solid,3,FF0000 brush=hollow,000000"},
      {"second polygon cut",
       {4, 4},
       2,
       "polypolygon 2 4,2 0,0 1,0 1,1 5,5 6,5 6,6 pen=solid,3,FF0000 brush=hollow,000000"},
      {"later polygons get nothing",
       {6, 3, 3},
       3,
       "polypolygon 3 6,0,0 0,0 1,0 1,1 5,5 6,5 6,6 pen=solid,3,FF0000 brush=hollow,000000"},
      {"negative count takes nothing",
       {-4, 3},
       2,
       "polypolygon 2 0,3 0,0 1,0 1,1 pen=solid,3,FF0000 brush=hollow,000000"},
      {"poly count beyond the counts added",
       {3},
       5,
       "polypolygon 1 3 0,0 1,0 1,1 pen=solid,3,FF0000 brush=hollow,000000"},
      {"poly count below the counts added",
       {3, 3},
       1,
       "polypolygon 1 3 0,0 1,0 1,1 pen=solid,3,FF0000 brush=hollow,000000"},
      {"negative poly count", {3, 3}, -2, "polypolygon 0 pen=solid,3,FF0000 brush=hollow,000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FacePolyPolygon shape(kRedPen3, kHollowBlack);
    // The counts go in before any point exists, so AddPolyCount cannot check them against the
    // points; the clipping has to come later, when the points are known.
    for (std::int16_t count : c.counts) shape.AddPolyCount(count);
    shape.SetPolyCount(c.polyCount);
    for (ShapePoint p : {ShapePoint{0, 0}, ShapePoint{1, 0}, ShapePoint{1, 1}, ShapePoint{5, 5},
                         ShapePoint{6, 5}, ShapePoint{6, 6}})
      shape.AddPoint(p.x, p.y);
    // The recorded point count has no say in what is drawn.
    shape.SetPointCount(1);
    EXPECT_EQ(DrawnLines(shape), std::vector<std::string>{c.drawn});
  }
}

}  // namespace
}  // namespace horalux

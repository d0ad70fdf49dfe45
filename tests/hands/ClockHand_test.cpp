#include "hands/ClockHand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/DesignInMemory.h"
#include "tests/support/FakePlatform.h"

namespace horalux {
namespace {

using design_fixture::Hand;
using design_fixture::HandRecipe;
using design_fixture::Outline;
using design_fixture::Real;

ClockHand MakeHand(const HandRecipe& recipe, double radius = 100.0) {
  return ClockHand(Outline(recipe), recipe.color, recipe.pivotX, recipe.pivotY, Real(radius));
}

// A needle from 10 units behind the pivot to 50 units beyond it, 8 units
// wide at the pivot. Its vertices: tail, side, tip, other side, tail again.
HandRecipe Needle() { return Hand({{-10, 0}, {0, 4}, {50, 0}}, Rgb(1, 2, 3)); }
constexpr std::size_t kTip = 2;

std::vector<Point> Vertices(const ClockHand& hand) {
  std::vector<Point> v;
  for (int i = 0; i < hand.VertexCount(); ++i) {
    const ClockHand::Vertex& p = hand.CurrentPolygon()[static_cast<std::size_t>(i)];
    v.push_back(Point{p.x, p.y});
  }
  return v;
}

// The least box, right and bottom exclusive, that holds every vertex and
// the closing copy.
Rect BoundsOf(const ClockHand& hand) {
  Rect r{32767, 32767, -32767, -32767};
  for (int i = 0; i <= hand.VertexCount(); ++i) {
    const ClockHand::Vertex& p = hand.CurrentPolygon()[static_cast<std::size_t>(i)];
    r.left = std::min<int>(r.left, p.x);
    r.top = std::min<int>(r.top, p.y);
    r.right = std::max<int>(r.right, p.x + 1);
    r.bottom = std::max<int>(r.bottom, p.y + 1);
  }
  return r;
}

// Radius 100 in 200 x 200: 0.9 pixels a unit, the pivot at (100, 100), the
// tip 45 pixels out.
TEST(ClockHandTest, QuarterPositionsPointUpRightDownAndLeft) {
  ClockHand hand = MakeHand(Needle());
  hand.Layout(Rect{0, 0, 200, 200});
  EXPECT_EQ(hand.Pivot(), (Point{100, 100}));
  EXPECT_EQ(hand.PointCount(), 3);
  EXPECT_EQ(hand.VertexCount(), 5);
  const struct {
    int position;
    std::vector<Point> vertices;
  } cases[] = {
      {0, {{100, 109}, {104, 100}, {100, 55}, {96, 100}, {100, 109}}},
      {15, {{91, 100}, {100, 96}, {145, 100}, {100, 104}, {91, 100}}},
      {30, {{100, 91}, {104, 100}, {100, 145}, {96, 100}, {100, 91}}},
      {45, {{109, 100}, {100, 104}, {55, 100}, {100, 96}, {109, 100}}},
  };
  // Past twelve o'clock the polygon is a reflection of the one at twelve,
  // so the vertices run round the other way.
  for (const auto& c : cases) {
    hand.SetPosition(c.position);
    EXPECT_EQ(Vertices(hand), c.vertices) << "position " << c.position;
    EXPECT_EQ(hand.CurrentPolygon()[5], hand.CurrentPolygon()[0]) << "closing copy";
  }
}

// The hand's axis lies 6p degrees clockwise from twelve o'clock for every
// p; a long hand (450 pixels) shows the direction to a fraction of a
// degree.
TEST(ClockHandTest, EveryPositionTurnsTheAxisSixDegreesFurther) {
  ClockHand hand = MakeHand(Needle());
  hand.Layout(Rect{0, 0, 2000, 2000});
  for (int p = 0; p < 60; ++p) {
    hand.SetPosition(p);
    const ClockHand::Vertex tip = hand.CurrentPolygon()[kTip];
    const double degrees = p * 6.0 * std::numbers::pi / 180.0;
    EXPECT_NEAR(tip.x, 1000 + 450 * std::sin(degrees), 1.0) << "position " << p;
    EXPECT_NEAR(tip.y, 1000 - 450 * std::cos(degrees), 1.0) << "position " << p;
  }
  hand.SetPosition(23);
  EXPECT_NEAR(
      std::atan2(hand.CurrentPolygon()[kTip].x - 1000, 1000 - hand.CurrentPolygon()[kTip].y) * 180 /
          std::numbers::pi,
      138, 0.2);
  hand.SetPosition(52);
  EXPECT_NEAR(
      std::atan2(hand.CurrentPolygon()[kTip].x - 1000, 1000 - hand.CurrentPolygon()[kTip].y) * 180 /
              std::numbers::pi +
          360,
      312, 0.2);
}

TEST(ClockHandTest, PositionsSevenAndEightMirrorAcrossTheOneThirtyDiagonal) {
  ClockHand hand = MakeHand(Needle());
  hand.Layout(Rect{0, 0, 300, 240});
  const Point c = hand.Pivot();
  hand.SetPosition(7);
  const std::vector<Point> seven = Vertices(hand);
  hand.SetPosition(8);
  const std::vector<Point> eight = Vertices(hand);
  ASSERT_EQ(seven.size(), eight.size());
  for (std::size_t i = 0; i < seven.size(); ++i) {
    // Across the line through the pivot running up and to the right.
    const Point mirrored{c.x - (seven[i].y - c.y), c.y - (seven[i].x - c.x)};
    EXPECT_EQ(eight[i], mirrored) << "vertex " << i;
  }
  EXPECT_EQ(hand.Octant(), 7);
}

TEST(ClockHandTest, PositionsBeyondTheDialWrapOntoIt) {
  ClockHand hand = MakeHand(Needle());
  hand.Layout(Rect{0, 0, 200, 200});
  hand.SetPosition(0);
  const std::vector<Point> zero = Vertices(hand);
  hand.SetPosition(59);
  const std::vector<Point> last = Vertices(hand);
  hand.SetPosition(60);
  EXPECT_EQ(Vertices(hand), zero);
  EXPECT_EQ(hand.Position(), 0);
  hand.SetPosition(-1);
  EXPECT_EQ(Vertices(hand), last);
  hand.SetPosition(100000);
  EXPECT_EQ(hand.Position(), 100000 % 60);
}

TEST(ClockHandTest, OnePointHandHasOneVertex) {
  ClockHand hand = MakeHand(Hand({{40, 0}}, 0));
  hand.Layout(Rect{0, 0, 200, 200});
  hand.SetPosition(15);
  EXPECT_EQ(hand.VertexCount(), 1);
  EXPECT_EQ(Vertices(hand), (std::vector<Point>{{136, 100}}));
}

// Radius 90 in 200 x 200: one pixel a unit. The last point (40, 4) is off
// the axis; the polygon takes its mirror (40, -4) in its place.
TEST(ClockHandTest, LastPointOffTheAxisIsTakenFromTheMirrorSide) {
  ClockHand hand = MakeHand(Hand({{0, 3}, {40, 4}}, 0), 90);
  hand.Layout(Rect{0, 0, 200, 200});
  EXPECT_EQ(hand.Scale(), 1.0);
  hand.SetPosition(0);
  // At twelve o'clock a point (x, y) of the outline lands at (100 + y, 100 - x).
  EXPECT_EQ(Vertices(hand), (std::vector<Point>{{103, 100}, {96, 60}, {97, 100}}));
}

// A design real reaches about 2^127. A point or pivot that far out was
// once added to the centre as a 64-bit integer after rounding, which
// overflowed and put the vertex at -32768 whatever its side; every pixel is
// now held to the 16-bit range on its own side.
TEST(ClockHandTest, OutlineOrPivotOfTwoToThe126IsHeldToThe16BitRange) {
  const double huge = std::ldexp(1.0, 126);
  HandRecipe farPivotX = Hand({{0, 0}}, 0);
  farPivotX.pivotX = huge;
  HandRecipe farPivotY = Hand({{0, 0}}, 0);
  farPivotY.pivotY = huge;
  // Along the hand the vertex lies at the end of the range on the hand's
  // side; across it the rounding error of the turn, scaled by 2^126, may
  // put it anywhere, so only the pivots are known in both coordinates.
  const struct {
    const char* name;
    HandRecipe recipe;
    int position;
    Point pivot;
    std::optional<int> x;
    std::optional<int> y;
  } cases[] = {
      {"outline x at three o'clock", Hand({{huge, 0}}, 0), 15, {100, 100}, 32767, {}},
      {"outline x at nine o'clock", Hand({{huge, 0}}, 0), 45, {100, 100}, -32768, {}},
      {"outline x at twelve o'clock", Hand({{huge, 0}}, 0), 0, {100, 100}, {}, -32768},
      {"outline x at six o'clock", Hand({{huge, 0}}, 0), 30, {100, 100}, {}, 32767},
      {"pivot x", farPivotX, 15, {32767, 100}, 32767, 100},
      {"pivot y, counted upwards", farPivotY, 0, {100, -32768}, 100, -32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClockHand hand = MakeHand(c.recipe);
    hand.Layout(Rect{0, 0, 200, 200});
    hand.SetPosition(c.position);
    EXPECT_EQ(hand.Pivot(), c.pivot);
    ASSERT_EQ(hand.VertexCount(), 1);
    const ClockHand::Vertex v = hand.CurrentPolygon()[0];
    if (c.x) {
      EXPECT_EQ(v.x, *c.x);
    }
    if (c.y) {
      EXPECT_EQ(v.y, *c.y);
    }
  }
}

TEST(ClockHandTest, WideWindowScalesByItsHeightAndPivotYGrowsUpwards) {
  HandRecipe recipe = Needle();
  recipe.pivotX = 10;
  recipe.pivotY = 20;
  ClockHand hand = MakeHand(recipe);
  hand.Layout(Rect{0, 0, 400, 200});
  EXPECT_EQ(hand.Scale(), Real(0.9).ToDouble());
  // (200 + 9, 100 - 18).
  EXPECT_EQ(hand.Pivot(), (Point{209, 82}));
  hand.SetPosition(0);
  EXPECT_EQ(hand.CurrentPolygon()[kTip], (ClockHand::Vertex{209, 37}));
}

TEST(ClockHandTest, ScaleIsTheFacesPixelScale) {
  ClockHand hand = MakeHand(Needle(), 7);
  hand.Layout(Rect{0, 0, 300, 301});
  EXPECT_EQ(hand.Scale(), Real(300 / 14.0 * 0.9).ToDouble());
}

TEST(ClockHandTest, FirstRectangleIsTheNewPolygonsOwnBounds) {
  ClockHand hand = MakeHand(Needle());
  EXPECT_EQ(hand.InvalidRect(), (Rect{0, 0, 0, 0}));
  hand.Layout(Rect{0, 0, 200, 200});
  hand.SetPosition(10);
  EXPECT_EQ(hand.InvalidRect(), BoundsOf(hand));
}

TEST(ClockHandTest, RectangleCoversWhereTheHandWasAndWhereItIs) {
  ClockHand hand = MakeHand(Needle());
  hand.Layout(Rect{0, 0, 200, 200});
  hand.SetPosition(14);
  const Rect before = BoundsOf(hand);
  hand.SetPosition(15);
  const Rect after = BoundsOf(hand);
  EXPECT_EQ(hand.InvalidRect(), Union(before, after));
  EXPECT_NE(hand.InvalidRect(), after);
  EXPECT_EQ(hand.PreviousBounds(),
            (Rect{after.left, after.top, after.right - 1, after.bottom - 1}));

  // The bounds from before a resize stay, so the first move after it clears
  // the old picture too.
  hand.Layout(Rect{0, 0, 400, 400});
  hand.SetPosition(15);
  EXPECT_EQ(hand.InvalidRect(), Union(after, BoundsOf(hand)));
}

TEST(ClockHandTest, HandWithoutPointsHasNothingToInvalidate) {
  ClockHand hand = MakeHand(Hand({}, 0));
  hand.Layout(Rect{0, 0, 200, 200});
  hand.SetPosition(3);
  EXPECT_EQ(hand.VertexCount(), 0);
  EXPECT_EQ(hand.InvalidRect(), (Rect{0, 0, 0, 0}));
}

// The platform double's window writes down what its device contexts drew.
class NoProcedure : public WindowProcedure {
 public:
  void SetupWindow(Window&) override {}
  std::optional<std::intptr_t> HandleMessage(const Message&) override { return 0; }
  void Paint(DrawingSurface&, const Rect&) override {}
  void Destroyed() override {}
};

TEST(ClockHandTest, DrawFillsTheCurrentPolygonOnAWindowDeviceContext) {
  FakePlatform platform;
  NoProcedure procedure;
  WindowAttributes attributes;
  attributes.style = WS_THICKFRAME;
  attributes.width = 208;
  attributes.height = 208;
  FakeWindow& window = static_cast<FakeWindow&>(platform.CreateMainWindow(attributes, procedure));
  ASSERT_EQ(window.ClientRect(), (Rect{0, 0, 200, 200}));

  ClockHand hand = MakeHand(Hand({{-10, 0}, {0, 4}, {50, 0}}, Rgb(0x12, 0x34, 0x56)));
  hand.Layout(window);
  hand.SetPosition(0);
  hand.Draw(window);
  EXPECT_EQ(
      window.DcLines(),
      (std::vector<std::string>{"polygon 5 100,109 104,100 100,55 96,100 100,109 brush=123456"}));
  EXPECT_EQ(window.OpenDcCount(), 0);
}

}  // namespace
}  // namespace horalux

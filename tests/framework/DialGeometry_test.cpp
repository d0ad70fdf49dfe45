/*
 * Checks dial angles, turning about a centre, the arctangent, bounds and rounding against values
 * worked out by hand or with the standard library. Angles are radians with y growing downwards, so
 * zero points to three o'clock and positive angles run clockwise. The point and rotation tests
 * take angles from MinuteAngles, so a wrong entry there can fail them too. Trigonometric results
 * are compared within a tolerance, while bounds and rounded values must match exactly.
 */
#include "framework/DialGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "framework/Rounding.h"
#include "hands/RealBounds.h"

namespace horalux {
namespace {

constexpr double kPi = std::numbers::pi;
// The dial factor is pi/180 at the precision of the design files' reals, so
// angles made with it differ from exact ones in the 13th digit.
constexpr double kDialTolerance = 1e-11;
// For results that do not involve the dial factor. That factor is about 2.5e-15 per degree too
// large, which at 180 degrees and a radius of 10 moves a point by some 4.4e-12, more than this
// limit allows.
constexpr double kTolerance = 1e-12;

// The table is usable at compile time: it exists before any design loads.
static_assert(MinuteAngles.size() == 60);
// Exact equality holds because 6 * 15 - 90 is zero before the factor is applied. A failure here
// stops the build.
static_assert(MinuteAngles[15] == 0.0);

TEST(MinuteAngles, QuarterPositionsPointAtTheFourSides) {
  struct Case {
    const char* name;
    int position;
    double radians;
  };
  // The table runs on from -90 to 264 degrees without wrapping, so nine o'clock is +pi. ArcTan2
  // gives -pi for the same direction, so angles from the two can differ by a full turn.
  const Case cases[] = {
      {"twelve o'clock", 0, -kPi / 2},
      {"three o'clock", 15, 0.0},
      {"six o'clock", 30, kPi / 2},
      {"nine o'clock", 45, kPi},
      {"last position, 264 degrees", 59, 264.0 * kPi / 180.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(MinuteAngles[c.position], c.radians, kDialTolerance) << c.name;
  }
}

TEST(MinuteAngles, EveryEntryIsSixDegreesOnFromTheLastWithTheDialFactor) {
  for (int k = 0; k < 60; ++k) {
    // Compared exactly, so the factor must keep these very digits; putting pi / 180 in its place
    // would fail this line.
    EXPECT_EQ(MinuteAngles[k], (6 * k - 90) * 0.017453292519945762) << "position " << k;
    if (k > 0) {
      EXPECT_NEAR(MinuteAngles[k] - MinuteAngles[k - 1], 6.0 * kPi / 180.0, kDialTolerance)
          << "position " << k;
    }
  }
}

TEST(PolarPoint, PointsLieAtTheRadiusInTheDialDirection) {
  struct Case {
    const char* name;
    double cx, cy;
    int position;
    double radius;
    double x, y;
  };
  const Case cases[] = {
      {"twelve is straight up", 0, 0, 0, 10, 0, -10},
      {"three is to the right", 0, 0, 15, 10, 10, 0},
      {"six is down, about another centre", 5, 5, 30, 10, 5, 15},
      {"nine is to the left", 0, 0, 45, 10, -10, 0},
      {"zero radius is the centre", 3, -4, 7, 0, 3, -4},
      {"negative radius points the other way", 0, 0, 0, -2, 0, 2},
  };
  for (const Case& c : cases) {
    const RealPoint p = PolarPoint(c.cx, c.cy, MinuteAngles[c.position], c.radius);
    EXPECT_NEAR(p.x, c.x, kDialTolerance) << c.name;
    EXPECT_NEAR(p.y, c.y, kDialTolerance) << c.name;
  }
}

TEST(RotateAbout, TurningToTwelveFromThreeGoesUp) {
  const double cx = 3.5;
  const double cy = -7.25;
  double x = cx + 10;
  double y = cy;
  // The angle is a turn, not a target direction. It leads to twelve only because the point starts
  // at three o'clock, where angles are zero: (13.5, -7.25) goes to (3.5, -17.25).
  RotateAbout(cx, cy, x, y, MinuteAngles[0]);
  EXPECT_NEAR(x, cx, kDialTolerance);
  EXPECT_NEAR(y, cy - 10, kDialTolerance);
}

TEST(RotateAbout, PositiveAnglesTurnClockwiseOnTheScreen) {
  // A quarter turn clockwise on a screen with y downwards takes the point
  // to the right of the centre to the point below it.
  double x = 1;
  double y = 0;
  RotateAbout(0, 0, x, y, kPi / 2);
  EXPECT_NEAR(x, 0, kTolerance);
  EXPECT_NEAR(y, 1, kTolerance);
}

TEST(RotateAbout, AgreesWithTheOrdinaryRotation) {
  const double cx = 12.5;
  const double cy = -3;
  for (double dx : {-20.0, -1.0, -1e-20, 0.0, 1e-20, 0.5, 7.0}) {
    for (double dy : {-9.0, -0.25, 0.0, 3.0, 15.0}) {
      for (int position = 0; position < 60; position += 7) {
        const double a = MinuteAngles[position];
        // The point is set afresh for each angle because RotateAbout overwrites x and y; otherwise
        // the turns would add up. Steps of seven positions reach all four quadrants.
        double x = cx + dx;
        double y = cy + dy;
        RotateAbout(cx, cy, x, y, a);
        EXPECT_NEAR(x, cx + dx * std::cos(a) - dy * std::sin(a), 1e-9)
            << "dx " << dx << " dy " << dy << " position " << position;
        EXPECT_NEAR(y, cy + dx * std::sin(a) + dy * std::cos(a), 1e-9)
            << "dx " << dx << " dy " << dy << " position " << position;
      }
    }
  }
}

TEST(RotateAbout, APointOnTheCentreStaysExactly) {
  for (double angle : {0.0, 0.3, -2.0, kPi, 100.0}) {
    double x = 4.75;
    double y = -1.5;
    RotateAbout(4.75, -1.5, x, y, angle);
    // With no distance from the centre there is nothing to turn, so not even a rounding error is
    // allowed, also for an angle of many turns.
    EXPECT_EQ(x, 4.75) << "angle " << angle;
    EXPECT_EQ(y, -1.5) << "angle " << angle;
  }
}

TEST(ArcTan2, BranchesAndNearVerticalLimits) {
  struct Case {
    const char* name;
    double dx, dy;
    double angle;
  };
  // The arguments are dx, dy, the reverse of std::atan2. When dx is nearer to zero than 1e-18, dy
  // alone decides: above zero gives pi/2, zero or below gives -pi/2. That is why the zero vector
  // points straight up and why a tiny negative dx does not lead to the left-hand branch.
  const Case cases[] = {
      {"straight down, from arctan(1e18)", 0, 5, kPi / 2},
      {"dx below 1e-18 counts as vertical", 1e-19, -1, -kPi / 2},
      {"dx of exactly 1e-18 divides", 1e-18, 1, kPi / 2},
      {"lower left diagonal", -2, -2, -3 * kPi / 4},
      {"upper left diagonal", -2, 2, 3 * kPi / 4},
      {"right", 1, 0, 0},
      {"down right diagonal", 1, 1, kPi / 4},
      {"up right diagonal", 1, -1, -kPi / 4},
      {"left with dy of zero is -pi, not +pi", -1, 0, -kPi},
      {"the zero vector is straight up", 0, 0, -kPi / 2},
      {"tiny negative dx, down", -1e-19, 1, kPi / 2},
      {"tiny negative dx, up", -1e-19, -1, -kPi / 2},
      {"tiny negative dx, dy zero", -1e-19, 0, -kPi / 2},
      {"negative zero dx counts as not negative", -0.0, 1, kPi / 2},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ArcTan2(c.dx, c.dy), c.angle, kTolerance) << c.name;
  }
}

TEST(ArcTan2, AgreesWithTheLibraryUpToAFullTurn) {
  for (double dx : {-50.0, -3.0, -0.001, 0.001, 2.0, 80.0}) {
    for (double dy : {-40.0, -1.0, -0.01, 0.01, 1.0, 60.0}) {
      const double ours = ArcTan2(dx, dy);
      EXPECT_GE(ours, -kPi) << dx << ", " << dy;
      EXPECT_LT(ours, kPi) << dx << ", " << dy;
      // The remainder drops whole turns from the difference, so -pi and +pi count as the same
      // direction.
      EXPECT_NEAR(std::remainder(ours - std::atan2(dy, dx), 2 * kPi), 0.0, kTolerance)
          << dx << ", " << dy;
    }
  }
}

TEST(RealBounds, FreshBoundsAreInvertedAndCentredOnZero) {
  RealBounds bounds;
  EXPECT_EQ(bounds.MinX, 1e10);
  EXPECT_EQ(bounds.MaxX, -1e10);
  EXPECT_EQ(bounds.MinY, 1e10);
  EXPECT_EQ(bounds.MaxY, -1e10);
  // The centre is the mean of both limits, so the opposite starting values cancel out. Bounds
  // without points thus give zero and no error.
  EXPECT_EQ(bounds.CentreX(), 0.0);
  EXPECT_EQ(bounds.CentreY(), 0.0);
}

TEST(RealBounds, OnePointSetsAllFourAndIsTheCentre) {
  RealBounds bounds;
  // One point has to pass both the minimum and the maximum test. If a new minimum skipped the
  // maximum test, MaxX would stay at -1e10 and spoil the centre.
  bounds.Include(-3.5, 12.25);
  EXPECT_EQ(bounds.MinX, -3.5);
  EXPECT_EQ(bounds.MaxX, -3.5);
  EXPECT_EQ(bounds.MinY, 12.25);
  EXPECT_EQ(bounds.MaxY, 12.25);
  EXPECT_EQ(bounds.CentreX(), -3.5);
  EXPECT_EQ(bounds.CentreY(), 12.25);
}

TEST(RealBounds, SeveralPointsWidenEachSideOnItsOwn) {
  RealBounds bounds;
  bounds.Include(0, 0);
  bounds.Include(10, -4);  // widens max x and min y only
  bounds.Include(-2, 6);   // widens min x and max y only
  bounds.Include(5, 1);    // inside: changes nothing
  EXPECT_EQ(bounds.MinX, -2);
  EXPECT_EQ(bounds.MaxX, 10);
  EXPECT_EQ(bounds.MinY, -4);
  EXPECT_EQ(bounds.MaxY, 6);
  EXPECT_EQ(bounds.CentreX(), 4);
  EXPECT_EQ(bounds.CentreY(), 1);
}

TEST(RealBounds, ResetForgetsEveryPoint) {
  RealBounds bounds;
  bounds.Include(7, 8);
  bounds.Include(-7, -8);
  bounds.Reset();
  EXPECT_EQ(bounds.MinX, 1e10);
  EXPECT_EQ(bounds.MaxX, -1e10);
  EXPECT_EQ(bounds.MinY, 1e10);
  EXPECT_EQ(bounds.MaxY, -1e10);
  bounds.Include(1, 2);
  // Had the earlier points been kept, (1, 2) would lie inside them and the centre would be (0, 0).
  EXPECT_EQ(bounds.CentreX(), 1);
  EXPECT_EQ(bounds.CentreY(), 2);
}

TEST(RealBounds, APointBeyondTheFreshValuesSetsOnlyOneSide) {
  // The fresh values are finite: a point further out than 1e10 passes only
  // the test on its own side.
  RealBounds bounds;
  // MinX stays at 1e10 because 3e10 is not below it, so the centre would come out at 2e10 and not
  // on the point.
  bounds.Include(3e10, -3e10);
  EXPECT_EQ(bounds.MinX, 1e10);
  EXPECT_EQ(bounds.MaxX, 3e10);
  EXPECT_EQ(bounds.MinY, -3e10);
  EXPECT_EQ(bounds.MaxY, -1e10);
}

TEST(RoundHalfEven, RoundsToNearestWithHalvesToEven) {
  struct Case {
    double value;
    long long expected;
  };
  // Halves go to the even neighbour, so 1.5 and 2.5 both give 2. The last row is the largest
  // double below 0.5: adding 0.5 to it already rounds to 1.0, so rounding by adding a half and
  // cutting would give 1.
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {0.4, 0},
      {0.5, 0},
      {0.6, 1},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {-3.5, -4},
      {-2.6, -3},
      {-2.4, -2},
      {1e15 + 0.5, 1000000000000000},
      {1e15 + 1.5, 1000000000000002},
      {2.4999999999999996, 2},
      {-0.49999999999999994, 0},
      {0.49999999999999994, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.value), c.expected) << "value " << c.value;
  }
}

TEST(RoundHalfEven, ValuesOutsideTheRangeAreHeldAtItsEnds) {
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  EXPECT_EQ(RoundHalfEven(1e300), kMax);
  EXPECT_EQ(RoundHalfEven(-1e300), kMin);
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), kMax);
  EXPECT_EQ(RoundHalfEven(-std::numeric_limits<double>::infinity()), kMin);
  // Converting NaN or an out-of-range double to an integer is undefined in C++, so these inputs
  // need an answer before any cast. NaN belongs to neither end and gives 0.
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
  // The largest double below 2 to the 63rd must pass through unchanged, which shows that the
  // holding does not begin too early.
  EXPECT_EQ(RoundHalfEven(9.2233720368547748e18), 9223372036854774784LL);

  constexpr int kIntMax = std::numeric_limits<int>::max();
  constexpr int kIntMin = std::numeric_limits<int>::min();
  EXPECT_EQ(RoundHalfEven<int>(3e9), kIntMax);
  EXPECT_EQ(RoundHalfEven<int>(-3e9), kIntMin);
  // At the edge, rounding comes first: the tie goes to the even 2147483646, while .7 rounds up to
  // the limit itself. Below, -2147483647.5 ties to the even -2147483648, which still fits.
  EXPECT_EQ(RoundHalfEven<int>(2147483646.5), 2147483646);
  EXPECT_EQ(RoundHalfEven<int>(2147483646.7), kIntMax);
  EXPECT_EQ(RoundHalfEven<int>(-2147483647.5), kIntMin);
  EXPECT_EQ(RoundHalfEven<int>(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(RoundHalfEven<int>(-7.5), -8);
}

}  // namespace
}  // namespace horalux

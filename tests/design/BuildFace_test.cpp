/*
 * Checks how BuildFace turns a flat list of numbers into drawable shapes, and how
 * FaceDescriptionLength measures the same list. Descriptions are joined from a nine-value header
 * and the values of each record, built into a shape list, replayed on a recording surface and
 * compared as text lines. Since records carry no separators, a record read at the wrong length
 * shifts whatever follows it, so a known small ellipse is often placed after the record under
 * test. Length and build are compared on the same descriptions, because both have to agree on
 * where a record ends and on the problem that stops the reading.
 */
#include "design/BuildFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "design/FaceShape.h"
#include "framework/DialGeometry.h"
#include "platform/recording/RecordingSurface.h"
#include "tests/support/DesignInMemory.h"

namespace horalux {
namespace {

using design_fixture::Description;
using design_fixture::Real;
using Values = std::vector<double>;
using LengthResult = Result<std::size_t, FaceDescriptionProblem>;

// Centre (100, 100) and a shorter side of 200. The scale is side / (2 * radius) * 0.9, so radius
// 100 gives 0.9 pixels a unit, radius 90 gives exactly 1 and radius 10 gives 9; the tests pick the
// radius that keeps their numbers easy to check.
constexpr Rect kSquare{0, 0, 200, 200};

// Every shape of the list as the recording surface writes its drawing call.
std::vector<std::string> Dump(const FaceShapeList& shapes) {
  // The shapes are drawn in list order onto one surface, so line i of the result belongs to shape
  // i when a shape writes one line. The tests rely on this to address ring copies by index.
  RecordingSurface surface;
  for (const auto& shape : shapes) shape->Draw(surface);
  return surface.Lines();
}

// The outcome of one build with the drawing already turned to text, so that it stays usable after
// the shapes themselves are gone.
struct Built {
  FaceBuild build;
  std::vector<std::string> lines;
};

// Uses a fresh shape list on each call and drops it on return. A test that needs a shape's bounds,
// or builds twice into one list, has to call BuildFace itself.
Built Build(const FaceDescriptionValues& description, double radius = 100.0,
            const Rect& client = kSquare) {
  FaceShapeList shapes;
  Built built;
  built.build = BuildFace(description, Real(radius), client, shapes);
  built.lines = Dump(shapes);
  return built;
}

// Puts the parts end to end with nothing between them. Where one record stops and the next begins
// follows only from the opcode and counts inside: Header(0) with {1, 2, 3, 4, 0} is one ellipse of
// 9 + 5 = 14 values.
Values Join(std::initializer_list<Values> parts) {
  Values all;
  for (const Values& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A header: opcode, pen width 0 (no outline), black pen, black solid brush.
Values Header(double opcode) { return {opcode, 0, 0, 0, 0, 0, 0, 0, 1}; }
// Filler for points whose position does not matter; a point takes two values, so 101 points need
// Zeros(202).
Values Zeros(std::size_t n) { return Values(n, 0.0); }
// `count` records of opcode 7, nine values each, that build nothing.
Values Nothing(std::size_t count) {
  // Moves the reading position on by nine values a record without adding a line, which lets a test
  // put the next record at a chosen element.
  Values v;
  for (std::size_t i = 0; i < count; ++i) {
    const Values h = Header(7);
    v.insert(v.end(), h.begin(), h.end());
  }
  return v;
}

// A small ellipse whose line shows that the record after a faulty one was
// read where it should be (Radius 100 in 200 x 200: 0.9 pixels a unit).
const Values kMarker = Join({Header(0), {1, 2, 3, 4, 0}});
// The offsets 1, 2, 3, 4 scale to 0.9, 1.8, 2.7 and 3.6, and from the centre at 100 they round to
// 101, 102, 103 and 104. The line holds only for radius 100 in kSquare, the defaults of Build.
const std::string kMarkerLine = "ellipse 101 102 103 104 pen=null,0,000000 brush=solid,000000";

TEST(BuildFaceTest, TerminatorAloneBuildsNothing) {
  // A value of 999 or more ends the description, even one far beyond the range of an integer
  // opcode. The terminator counts towards the length, hence 1.
  for (double terminator : {999.0, 1000.0, 1e30}) {
    const Built built = Build(Description({terminator}));
    EXPECT_TRUE(built.lines.empty()) << terminator;
    EXPECT_FALSE(built.build.stop) << terminator;
    EXPECT_EQ(FaceDescriptionLength(Description({terminator})), (LengthResult(std::size_t{1})));
  }
}

// 0, 0, 0, 0, 0, 0, 0, 0, 1, -3, -3, 3, 3, 12, 0, 0, 80, 999: twelve filled
// black circles without outline, 6 units across, 80 units from the centre
// on the hours, the first at twelve o'clock.
TEST(BuildFaceTest, WorkedExampleBuildsTwelveCirclesOnTheHours) {
  const FaceDescriptionValues description =
      Description({0, 0, 0, 0, 0, 0, 0, 0, 1, -3, -3, 3, 3, 12, 0, 0, 80, 999});
  const Built built = Build(description);
  ASSERT_EQ(built.lines.size(), 12u);
  const std::string style = " pen=null,0,000000 brush=solid,000000";
  // 80 units are 72 pixels; 6 units 5.4, so each box is the centre +-2.7.
  EXPECT_EQ(built.lines[0], "ellipse 97 25 103 31" + style);    // twelve
  // At 30 degrees past twelve the centre is 72 * sin 30 = 36 right and 72 * cos 30 = 62.35 up. The
  // edges 133.3, 34.95, 138.7 and 40.35 are rounded one by one, so the box is 6 wide but 5 high.
  EXPECT_EQ(built.lines[1], "ellipse 133 35 139 40" + style);   // one: (136, 37.65)
  EXPECT_EQ(built.lines[3], "ellipse 169 97 175 103" + style);  // three
  EXPECT_EQ(built.lines[6], "ellipse 97 169 103 175" + style);  // six
  EXPECT_EQ(built.lines[9], "ellipse 25 97 31 103" + style);    // nine

  // Built once more directly, since Build keeps only the text and the bounds are needed here.
  FaceShapeList shapes;
  BuildFace(description, Real(100), kSquare, shapes);
  for (std::size_t j = 0; j < 12; ++j) {
    const Rect b = shapes[j]->Bounds();
    // Y grows downwards, so a growing angle runs clockwise; taking off 90 degrees puts j = 0 at
    // twelve o'clock rather than three.
    const double angle = (30.0 * static_cast<double>(j) - 90.0) * std::numbers::pi / 180.0;
    // Both edges are rounded to whole pixels, each by at most half a pixel, so their mean can be
    // off by no more than 0.5.
    EXPECT_NEAR((b.left + b.right) / 2.0, 100 + 72 * std::cos(angle), 0.5) << "hour " << j;
    EXPECT_NEAR((b.top + b.bottom) / 2.0, 100 + 72 * std::sin(angle), 0.5) << "hour " << j;
  }
  // Nine header values, four for the box, the ring count, the ring's centre and radius, and the
  // terminator: 9 + 4 + 1 + 3 + 1 = 18.
  EXPECT_EQ(FaceDescriptionLength(description), (LengthResult(std::size_t{18})));
}

TEST(BuildFaceTest, PointsLandOnTheScaledOffsetFromTheClientCentre) {
  // Radius 100 in 200 x 300: the smaller side is 200, 0.9 pixels a unit.
  const Built tall =
      Build(Description(Join({Header(0), {10, -20, 10, -20, 0, 999}})), 100, Rect{0, 0, 200, 300});
  EXPECT_EQ(tall.build.pixelScale, Real(0.9).ToDouble());
  EXPECT_EQ(tall.build.centre, (Point{100, 150}));
  ASSERT_EQ(tall.lines.size(), 1u);
  // 10 units are 9 pixels to the right of 100, and -20 units are 18 pixels above 150, so positive
  // y points down the screen.
  EXPECT_EQ(tall.lines[0], "ellipse 109 132 109 132 pen=null,0,000000 brush=solid,000000");

  // An odd width drops the half pixel of the centre: 201 gives 100.
  const Built odd =
      Build(Description(Join({Header(0), {0, 0, 0, 0, 0, 999}})), 100, Rect{0, 0, 201, 300});
  EXPECT_EQ(odd.build.centre, (Point{100, 150}));
  ASSERT_EQ(odd.lines.size(), 1u);
  EXPECT_EQ(odd.lines[0], "ellipse 100 150 100 150 pen=null,0,000000 brush=solid,000000");
}

// The scale is held as a six-byte real, as the design files hold reals.
TEST(BuildFaceTest, PixelScaleHasSixByteRealPrecision) {
  const Built built = Build(Description({999}), 7.0, Rect{0, 0, 300, 301});
  // The shorter side, 300, sets the scale. The quotient, about 19.29, has no finite binary form,
  // so the narrower real must differ from the double; a value such as 1.0 would fit both and prove
  // nothing.
  const double exact = 300 / (7.0 * 2.0) * 0.9;
  EXPECT_NE(built.build.pixelScale, exact);
  EXPECT_EQ(built.build.pixelScale, Real(exact).ToDouble());
}

// Radius 10 in 200 x 200: 9 pixels a unit.
TEST(BuildFaceTest, PenAndBrushComeFromTheHeader) {
  // The outline is decided on the pen width in units, before scaling: 0.4 units would be 3.6
  // pixels, recorded as 4, yet there is no outline. The fill is rounded first and only 1 means
  // solid; a hollow brush still carries its colour.
  const struct {
    const char* name;
    double penWidth;
    double fill;
    const char* style;
  } cases[] = {
      {"pen below half a unit has no outline, width still scaled", 0.4, 1,
       "pen=null,4,0A141E brush=solid,FF8000"},
      {"pen of 0.6 units is 5.4 pixels", 0.6, 1, "pen=solid,5,0A141E brush=solid,FF8000"},
      {"fill 0 is hollow", 1, 0, "pen=solid,9,0A141E brush=hollow,FF8000"},
      {"fill 2 is hollow", 1, 2, "pen=solid,9,0A141E brush=hollow,FF8000"},
      {"fill 0.6 rounds to 1", 1, 0.6, "pen=solid,9,0A141E brush=solid,FF8000"},
      {"fill 1.5 rounds to 2", 1, 1.5, "pen=solid,9,0A141E brush=hollow,FF8000"},
  };
  for (const auto& c : cases) {
    const Built built = Build(
        Description({1, c.penWidth, 10, 20, 30, 255, 128, 0, c.fill, 0, 0, 1, 1, 0, 999}), 10);
    ASSERT_EQ(built.lines.size(), 1u) << c.name;
    // One unit is 9 pixels here, so the square from 0 to 1 spans 100 to 109. Pen 10, 20, 30 reads
    // 0A141E and brush 255, 128, 0 reads FF8000.
    EXPECT_EQ(built.lines[0], std::string("rectangle 100 100 109 109 ") + c.style) << c.name;
  }
}

// Radius 90 in 200 x 200 is exactly one pixel a unit.
TEST(BuildFaceTest, HalvesRoundToTheEvenNeighbour) {
  // Rounding halves upwards would give 101 102 100 103 and red 3, so the first and last
  // coordinates and the red part tell the two rules apart.
  const Built built =
      Build(Description({1, 0, 2.5, 3.5, 0, 0, 0, 0, 1, 0.5, 1.5, -0.5, 2.5, 0, 999}), 90);
  EXPECT_EQ(built.build.pixelScale, 1.0);
  ASSERT_EQ(built.lines.size(), 1u);
  // 100.5 -> 100, 101.5 -> 102, 99.5 -> 100, 102.5 -> 102; red 2.5 -> 2, green 3.5 -> 4.
  EXPECT_EQ(built.lines[0], "rectangle 100 102 100 102 pen=null,0,020400 brush=solid,000000");
}

TEST(BuildFaceTest, RoundedRectangleTakesItsCornerFromTheThirdPoint) {
  // Radius 90: one pixel a unit. The corner ellipse is twice (X3 - X1) by
  // twice (Y3 - Y1), in a ring too.
  const Built built = Build(Description(Join({Header(2),
                                              {-10, -6, 10, 6, -7, -4, 0},
                                              Header(2),
                                              {-10, -6, 10, 6, -7, -4, 4, 0, 0, 50, 999}})),
                            90);
  // One plain rectangle and then a ring of four. Index 1 is the copy at twelve and index 2 the one
  // at three o'clock, whose centre lies 50 pixels right at (150, 100). The corner is 2 * (-7 + 10)
  // = 6 by 2 * (-4 + 6) = 4.
  ASSERT_EQ(built.lines.size(), 5u);
  EXPECT_EQ(built.lines[0], "roundrect 90 94 110 106 6 4 pen=null,0,000000 brush=solid,000000");
  EXPECT_EQ(built.lines[2], "roundrect 140 94 160 106 6 4 pen=null,0,000000 brush=solid,000000");
}

TEST(BuildFaceTest, UnknownOpcodesAreTheHeaderAlone) {
  // 998.6 would round to 999, but the terminator is judged on the value as it stands, so it is
  // still an opcode and takes its nine header values.
  for (double opcode : {7.0, 5.0, -2.0, 998.6}) {
    const FaceDescriptionValues description = Description(Join({Header(opcode), kMarker, {999}}));
    const Built built = Build(description);
    EXPECT_EQ(built.lines, std::vector<std::string>{kMarkerLine}) << opcode;
    EXPECT_EQ(FaceDescriptionLength(description), (LengthResult(std::size_t{9 + 14 + 1})))
        << opcode;
  }
}

// Positions are minutes on the dial. A ring of 8 takes the hours that a ring of 4 leaves, and a
// ring of 48 takes the minutes that a ring of 12 leaves, so such pairs fill a dial without
// overlapping.
TEST(BuildFaceTest, RingPositionsFollowTheRingTable) {
  const auto positions = [](int n) {
    std::vector<int> p;
    for (int j = 0; j < n; ++j) p.push_back(RingPosition(n, j));
    return p;
  };
  EXPECT_EQ(positions(4), (std::vector<int>{0, 15, 30, 45}));
  EXPECT_EQ(positions(8), (std::vector<int>{5, 10, 20, 25, 35, 40, 50, 55}));
  EXPECT_EQ(positions(12), (std::vector<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}));
  std::vector<int> minutes;
  for (int k = 0; k < 60; ++k) {
    if (k % 5 != 0) minutes.push_back(k);
  }
  EXPECT_EQ(positions(48), minutes);
  std::vector<int> all(60);
  for (int k = 0; k < 60; ++k) all[static_cast<std::size_t>(k)] = k;
  EXPECT_EQ(positions(60), all);

  // Copy 1 of 4 sits at minute 15, three o'clock, so the radius of 5 is added to x alone: (10 + 5,
  // 20).
  const RingPlace three = RingPoint(4, 1, 10, 20, 5);
  EXPECT_DOUBLE_EQ(three.x, 15);
  EXPECT_DOUBLE_EQ(three.y, 20);
  EXPECT_EQ(three.angle, MinuteAngles[15]);
}

// Points of no size on a ring of radius 50 units (45 pixels): where the
// copies go shows which positions a ring uses.
TEST(BuildFaceTest, RingsOfEightAndFortyEightLeaveTheirPositionsFree) {
  // Finds the minute of each copy from where it was drawn, not from RingPosition. The client of
  // 2000 makes a unit 9 pixels and the ring radius 450, where neighbouring minutes are about 47
  // pixels apart, so rounding to pixels cannot move a copy to another minute.
  const auto centres = [](double n) {
    std::set<int> found;
    FaceShapeList shapes;
    BuildFace(Description(Join({Header(0), {0, 0, 0, 0, n, 0, 0, 50, 999}})), Real(100),
              Rect{0, 0, 2000, 2000}, shapes);
    for (const auto& shape : shapes) {
      const Rect b = shape->Bounds();
      const double angle = std::atan2(b.top - 1000.0, b.left - 1000.0);
      // atan2 counts from three o'clock and may be negative. Adding 90 counts from twelve, adding
      // 360 keeps the sum positive, and six degrees make a minute: three o'clock gives (0 + 450) /
      // 6 = 75, and 75 % 60 = 15.
      found.insert(static_cast<int>(std::lround((angle * 180 / std::numbers::pi + 90 + 360) / 6)) %
                   60);
    }
    // The set drops duplicates, so equal sizes show that no two copies share a minute.
    EXPECT_EQ(found.size(), shapes.size());
    return found;
  };
  EXPECT_EQ(centres(8), (std::set<int>{5, 10, 20, 25, 35, 40, 50, 55}));
  const std::set<int> minutes = centres(48);
  EXPECT_EQ(minutes.size(), 48u);
  for (int hour = 0; hour < 60; hour += 5) EXPECT_FALSE(minutes.contains(hour)) << hour;
}

// An L of three points, radius 90 (one pixel a unit), on a ring of four at
// radius 50. Its bounding box centre is (3, -5), so relative to its ring
// position the points are (-3, 5), (-3, -5) and (3, -5).
TEST(BuildFaceTest, RotatedPolylineRingTurnsEachCopyWithItsPosition) {
  // After the three points come the rotate flag, the ring count, and the ring's centre and radius.
  // The two calls differ in the flag alone.
  const auto ring = [](double rotate) {
    return Build(
               Description(Join({Header(3), {3, 0, 0, 0, -10, 6, -10, rotate, 4, 0, 0, 50, 999}})),
               90)
        .lines;
  };
  const std::string style = " pen=null,0,000000 brush=solid,000000";
  // A quarter turn takes an offset (x, y) to (-y, x): the first point (-3, 5) becomes (-5, -3),
  // which at three o'clock, (150, 100), is 145,97.
  EXPECT_EQ(ring(1), (std::vector<std::string>{
                         "polyline 3 97,55 97,45 103,45" + style,
                         // Three o'clock: turned 90 degrees clockwise.
                         "polyline 3 145,97 155,97 155,103" + style,
                         "polyline 3 103,145 103,155 97,155" + style,
                         "polyline 3 55,103 45,103 45,97" + style,
                     }));
  // Without the flag the copies are only shifted: the first point stays at (-3, 5) from its
  // position, 147,105 at three o'clock.
  EXPECT_EQ(ring(0), (std::vector<std::string>{
                         "polyline 3 97,55 97,45 103,45" + style,
                         "polyline 3 147,105 147,95 153,95" + style,
                         "polyline 3 97,155 97,145 103,145" + style,
                         "polyline 3 47,105 47,95 53,95" + style,
                     }));
}

TEST(BuildFaceTest, PolyPolygonCopiesKeepTheirPolygonCounts) {
  const Built built = Build(
      Description(Join({Header(4), {2, 3, 1, 4, 0, 0, 4, 0, 0, 4, 8, 8, 0, 12, 0, 0, 60, 999}})),
      90);
  ASSERT_EQ(built.lines.size(), 12u);
  // The record holds two polygons, of 3 and 1 points, and then the total 4. The points' box runs
  // from 0 to 8, so its middle (4, 4) lands on the twelve o'clock position (100, 40) and the point
  // (0, 0) becomes 96,36.
  EXPECT_EQ(built.lines[0],
            "polypolygon 2 3,1 96,36 100,36 96,40 104,44 pen=null,0,000000 brush=solid,000000");
}

TEST(BuildFaceTest, BuildingAgainReplacesEveryShape) {
  const FaceDescriptionValues description =
      Description({0, 0, 0, 0, 0, 0, 0, 0, 1, -3, -3, 3, 3, 12, 0, 0, 80, 999});
  FaceShapeList shapes;
  BuildFace(description, Real(100), Rect{0, 0, 300, 300}, shapes);
  const std::vector<std::string> first = Dump(shapes);
  BuildFace(description, Real(100), Rect{0, 0, 300, 300}, shapes);
  EXPECT_EQ(Dump(shapes), first);

  // A new client size changes both scale and centre, so a shape kept from the earlier build would
  // differ from the fresh list. The count of 12 after three builds shows that nothing was
  // appended.
  BuildFace(description, Real(100), Rect{0, 0, 500, 400}, shapes);
  FaceShapeList fresh;
  BuildFace(description, Real(100), Rect{0, 0, 500, 400}, fresh);
  EXPECT_EQ(Dump(shapes), Dump(fresh));
  EXPECT_EQ(shapes.size(), 12u);
}

TEST(BuildFaceTest, PixelValuesAreHeldWithinSixteenBits) {
  const Built built =
      Build(Description({0, 1e5, 0, 0, 0, 0, 0, 0, 1, -1e6, 1e6, 3e4, -3e4, 0, 999}));
  ASSERT_EQ(built.lines.size(), 1u);
  // The limit applies to the finished coordinate, centre included: limiting -900000 first and then
  // adding 100 would give -32668. 30000 units are 27000 pixels and stay within range as 27100,
  // while the pen's 90000 is cut to 32767.
  EXPECT_EQ(built.lines[0],
            "ellipse -32768 32767 27100 -26900 pen=solid,32767,000000 brush=solid,000000");
}

TEST(BuildFaceTest, RadiusThatIsNotPositivePutsEverythingOnTheCentre) {
  const Built built = Build(Description(Join({kMarker, {999}})), 0.0);
  // A radius of 0 gives scale 0 instead of a division by zero, so the marker's four offsets
  // vanish.
  EXPECT_EQ(built.build.pixelScale, 0.0);
  EXPECT_EQ(built.lines, std::vector<std::string>{
                             "ellipse 100 100 100 100 pen=null,0,000000 brush=solid,000000"});
}

// Each description breaks one limit in the record before the marker.
TEST(BuildFaceTest, RecordsThatBreakALimitAreSkippedOrEndTheBuild) {
  // A broken limit costs only its own record while the counts still tell how long that record is;
  // once the length is unknown or runs past the end, the next record cannot be found and reading
  // stops.
  enum Outcome { kSkipped, kStops };
  const Values polyline = Header(3);
  const Values polyPolygon = Header(4);
  // The records to be skipped must have their full length, because the reader steps over what the
  // counts announce: 101 points are too many, yet their 202 values have to be there. A ring count
  // that is not allowed is likewise followed by its three ring values.
  const struct {
    const char* name;
    Values record;
    Outcome outcome;
  } cases[] = {
      {"ring-count-5", Join({Header(0), {-3, -3, 3, 3, 5, 0, 0, 80}}), kSkipped},
      {"ring-count-negative", Join({Header(0), {-3, -3, 3, 3, -4, 0, 0, 80}}), kSkipped},
      {"ring-count-12.6-rounds-to-13", Join({Header(1), {-3, -3, 3, 3, 12.6, 0, 0, 80}}), kSkipped},
      {"polyline-without-points", Join({polyline, {0, 0, 0}}), kSkipped},
      {"polyline-of-101-points", Join({polyline, {101}, Zeros(202), {0, 0}}), kSkipped},
      {"poly-polygon-without-polygons", Join({polyPolygon, {0, 1, 5, 5, 0, 0}}), kSkipped},
      {"poly-polygon-of-21-polygons", Join({polyPolygon, {21}, Zeros(20), {1, 1, 5, 5, 0, 0}}),
       kSkipped},
      {"poly-polygon-without-points", Join({polyPolygon, {1, 0, 0, 0, 0}}), kSkipped},
      {"poly-polygon-of-101-points", Join({polyPolygon, {1, 101, 101}, Zeros(202), {0, 0}}),
       kSkipped},
      {"vertex-counts-short-of-total", Join({polyPolygon, {2, 1, 1, 3}, Zeros(6), {0, 0}}),
       kSkipped},
      {"vertex-count-negative", Join({polyPolygon, {2, -1, 4, 3}, Zeros(6), {0, 0}}), kSkipped},
      {"pen-red-256", Join({{0, 0, 256, 0, 0, 0, 0, 0, 1}, {1, 1, 2, 2, 0}}), kSkipped},
      {"pen-green-255.5-rounds-to-256", Join({{0, 0, 0, 255.5, 0, 0, 0, 0, 1}, {1, 1, 2, 2, 0}}),
       kSkipped},
      {"brush-blue-below-0", Join({{0, 0, 0, 0, 0, 0, 0, -0.6, 1}, {1, 1, 2, 2, 0}}), kSkipped},
      {"polyline-point-count-negative", Join({polyline, {-1, 0, 0}}), kStops},
      {"poly-polygon-count-negative", Join({polyPolygon, {-2, 1, 1}}), kStops},
      {"poly-polygon-total-negative", Join({polyPolygon, {1, 1, -1, 0, 0}}), kStops},
      {"polyline-point-count-runs-past-the-end", Join({polyline, {1e9, 0, 0}}), kStops},
      {"polyline-point-count-1e37", Join({polyline, {1e37, 0, 0}}), kStops},
  };
  for (const auto& c : cases) {
    const FaceDescriptionValues description = Description(Join({c.record, kMarker, {999}}));
    const Built built = Build(description);
    const auto length = FaceDescriptionLength(description);
    if (c.outcome == kSkipped) {
      // The marker's line appears only if the bad record was stepped over by exactly its own
      // length and drew nothing itself.
      EXPECT_EQ(built.lines, std::vector<std::string>{kMarkerLine}) << c.name;
      ASSERT_EQ(built.build.skipped.size(), 1u) << c.name;
      EXPECT_EQ(built.build.skipped[0].element, 0u) << c.name;
      EXPECT_FALSE(built.build.stop) << c.name;
      // The bad record counts in full, followed by the marker's 14 values and the terminator.
      EXPECT_EQ(length, (LengthResult(c.record.size() + 15))) << c.name;
    } else {
      EXPECT_TRUE(built.lines.empty()) << c.name;
      EXPECT_TRUE(built.build.skipped.empty()) << c.name;
      ASSERT_TRUE(built.build.stop) << c.name;
      EXPECT_EQ(built.build.stop->element, 0u) << c.name;
      // The length function must fail with the very problem that stopped the build, not merely
      // fail as well.
      EXPECT_EQ(length, (LengthResult(Fail(*built.build.stop)))) << c.name;
    }
  }
}

TEST(BuildFaceTest, ProblemsSayWhatIsWrongAndWhere) {
  // Elements are counted from 0 and the marker fills 0 to 13, so the bad record is reported at 14.
  const Built skipped = Build(Description(Join({kMarker, Header(3), {0, 0, 0}, {999}})));
  ASSERT_EQ(skipped.build.skipped.size(), 1u);
  EXPECT_EQ(skipped.build.skipped[0].Message(),
            "face description, element 14: polyline point count 0 is outside 1..100; the record "
            "is skipped");
  const Built stopped = Build(Description(Join({kMarker, Header(4), {-1}})));
  ASSERT_TRUE(stopped.build.stop);
  EXPECT_EQ(stopped.build.stop->Message(),
            "face description, element 14: poly-polygon polygon count -1 is negative, so the "
            "record's length is unknown");
}

// Nothing is ever read beyond element 500.
TEST(BuildFaceTest, RecordsRunningPastTheEndEndTheBuild) {
  // The marker, 53 records of nine values: the next record starts at 491
  // and an ellipse would need elements 491..504.
  const Built ellipse = Build(Description(Join({kMarker, Nothing(53), Header(0), {1}})));
  EXPECT_EQ(ellipse.lines, std::vector<std::string>{kMarkerLine});
  ASSERT_TRUE(ellipse.build.stop);
  EXPECT_EQ(ellipse.build.stop->element, 491u);
  // The header fits, so the shortage is measured against a whole ellipse without a ring, 9 + 4 + 1
  // = 14 values, of which elements 491 to 500 supply ten.
  EXPECT_EQ(ellipse.build.stop->what, "ellipse needs 14 values, only 10 are left");

  // One more: the record at 500 has no room for its header.
  const Built header = Build(Description(Join({kMarker, Nothing(54), {0}})));
  ASSERT_TRUE(header.build.stop);
  EXPECT_EQ(header.build.stop->element, 500u);

  // A polyline of 100 points starting at 297 would need elements up to 508
  // to say even whether it has a ring.
  const Built polyline = Build(Description(Join({Nothing(33), Header(3), {100}})));
  ASSERT_TRUE(polyline.build.stop);
  // 100 points need 9 for the header, 1 for the count, 200 for the coordinates, and 1 each for the
  // rotate flag and ring count: 212. From 297 to 500 there are 204.
  EXPECT_EQ(polyline.build.stop->what, "polyline needs 212 values, only 204 are left");
  EXPECT_EQ(polyline.build.stop->element, 297u);
}

TEST(BuildFaceTest, DescriptionWithoutTerminatorKeepsWhatItBuilt) {
  // 3 x 14 + 51 x 9 = 501 values, every one of them used.
  const FaceDescriptionValues description =
      Description(Join({kMarker, kMarker, kMarker, Nothing(51)}));
  const Built built = Build(description);
  EXPECT_EQ(built.lines, std::vector<std::string>(3, kMarkerLine));
  ASSERT_TRUE(built.build.stop);
  // One past the last element, 500: the place where the next record or the terminator would have
  // been. The three ellipses already built are kept.
  EXPECT_EQ(built.build.stop->element, 501u);
  EXPECT_EQ(built.build.stop->what, "no terminator (a value of 999 or more) within the 501 values");
  EXPECT_EQ(FaceDescriptionLength(description), (LengthResult(Fail(*built.build.stop))));
}

// The length can be asked of a plain vector of any size, and the problem names the real number of
// values instead of 501.
TEST(BuildFaceTest, LengthOfDescriptionsOfAnySize) {
  const Values empty;
  const Values one = {999};
  const Values shortHeader = {0, 0, 0};
  const Values rings = Join({kMarker, Header(0), {-3, -3, 3, 3, 12, 0, 0, 80}, {999}});
  EXPECT_EQ(FaceDescriptionLength(one), LengthResult(std::size_t{1}));
  EXPECT_EQ(FaceDescriptionLength(rings), LengthResult(std::size_t{14 + 17 + 1}));
  EXPECT_EQ(FaceDescriptionLength(empty),
            LengthResult(Fail(FaceDescriptionProblem{
                0, "no terminator (a value of 999 or more) within the 0 values"})));
  // Too short even for the header, so the message asks for those nine values and not for the 14 of
  // a full ellipse.
  EXPECT_EQ(
      FaceDescriptionLength(shortHeader),
      LengthResult(Fail(FaceDescriptionProblem{0, "ellipse needs 9 values, only 3 are left"})));
}

}  // namespace
}  // namespace horalux

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "design/ClockDesign.h"
#include "design/LittleEndian.h"
#include "design/ObjectList.h"
#include "design/StringList.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/clkc/DesignSource.h"
#include "tools/clkc/SourceFormat.h"

namespace horalux {
namespace {

namespace offsets = fixture::DesignFileOffsets;
using fixture::Bytes;
using fixture::DesignFile;
using fixture::NoObject;
using fixture::ObjectListObject;
using fixture::R6;
using fixture::StringListObject;

// Three plain hands, so that a test source need only give its face.
constexpr std::string_view kHands =
    "hand hour points 0,0 50,0\n"
    "hand minute points 0,0 80,0\n"
    "hand second points 0,0 90,0\n";

// Reports a failed compile with its message and source, but does not stop the calling test,
// because a function with a return value cannot use ASSERT. It returns an empty design instead, so
// a caller has to assert on the size of the bytes before it reads from them.
CompiledDesign CompileOk(std::string_view source) {
  CompileResult result = CompileDesignSource(source);
  EXPECT_TRUE(result) << result.error().Format("source") << "\n" << source;
  if (!result) return {};
  return std::move(result).value();
}

// Does no bounds check of its own: offset + 6 must lie within the bytes. The value comes back as a
// double, so two byte patterns that both mean zero look alike here; Real6BytesAt tells them apart.
double RealAt(const Bytes& bytes, std::size_t offset) {
  return Real6::FromBytes(std::span<const std::uint8_t, kReal6Size>(bytes.data() + offset, 6))
      .ToDouble();
}

// Copies the stored bytes untouched, for the places where the exact pattern matters and not just
// the number it stands for.
Real6Bytes Real6BytesAt(const Bytes& bytes, std::size_t offset) {
  Real6Bytes out{};
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  return out;
}

std::uint32_t U32At(const Bytes& bytes, std::size_t offset) {
  return ReadLittleEndian<std::uint32_t>(std::span(bytes).subspan(offset));
}

// Elements are six bytes each and lie without gaps, so element 9, the first one after a record's
// nine header values, starts 54 bytes into the description.
double Element(const Bytes& bytes, std::size_t k) {
  return RealAt(bytes, offsets::kFaceDescription + 6 * k);
}

// The description values from element 0 that a face compiles to, checked
// against the expected ones, the terminator 999 right after them and zeros
// in every later element.
void ExpectDescription(const Bytes& bytes, const std::vector<double>& expected) {
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(Element(bytes, k), expected[k]) << "element " << k;
  }
  // The first element after the expected values must be the terminator. This also catches a record
  // that compiled to more values than expected, since one of its values would then stand here.
  EXPECT_EQ(Element(bytes, expected.size()), 999.0) << "terminator";
  for (std::size_t k = expected.size() + 1; k < offsets::kFaceElements; ++k) {
    // Compares bytes and not numbers, because a pattern with a zero exponent byte and other bytes
    // set would read as 0 as well. The ASSERT leaves this helper at the first bad element, which
    // avoids hundreds of repeated failures; the calling test goes on.
    ASSERT_EQ(Real6BytesAt(bytes, offsets::kFaceDescription + 6 * k), Real6Bytes{})
        << "element " << k;
  }
}

// One source uses most kinds of statement at once, and each field is then looked up at its own
// offset. The size is asserted first, so that the fixed offsets used below are known to lie within
// the bytes.
TEST(ClkcCompile, WritesEveryFieldAtItsFileOffset) {
  const CompiledDesign design = CompileOk(
      "clock \"station\"\n"
      "radius 100\n"
      "background 33   # black\n"
      "ellipse -98,-98 98,98 pen 3 black fill white\n"
      "rectangle -1.5,-92 1.5,-78 fill black ring 12 at 0,0 radius 85\n"
      "hand hour   color rgb(1, 2, 3) pivot 1.5,-2 points 0,0 -12,6 40,5 55,0\n"
      "hand minute color #102030     pivot 0,0.25 points 0,0 -12,4 70,3 80,0\n"
      "hand second color red         pivot -3,12 points -15,1 85,0 on-top\n");
  const Bytes& bytes = design.bytes;
  ASSERT_EQ(bytes.size(), offsets::kMinimalFileSize);

  // The file opens with the little-endian word 200, bytes C8 00. It is the same type word that
  // marks a stream object as a clock design, which the reserved object may not be.
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 200);
  EXPECT_EQ(RealAt(bytes, offsets::kRadius), 100.0);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(bytes[offsets::kIgnored + i], 0) << i;
  // A record starts with nine values: opcode, pen width, pen red, green and blue, fill red, green
  // and blue, and a flag that is 1 when there is a fill. Corners follow, then the ring count. A
  // count of 0 ends the record, while any other is followed by the centre and the radius, as in
  // the rectangle's 12, 0, 0, 85.
  ExpectDescription(bytes, {0, 3, 0, 0, 0, 255, 255, 255, 1, -98,  -98, 98,  98,  0,  //
                            1, 0, 0, 0, 0, 0,   0,   0,   1, -1.5, -92, 1.5, -78, 12, 0, 0, 85});
  // The ellipse takes 9 + 4 + 1 = 14 values, the rectangle with its ring 9 + 4 + 4 = 17, and the
  // terminator one more: 32.
  EXPECT_EQ(design.valuesUsed, 32u);
  EXPECT_EQ(bytes[offsets::kBackgroundIndex], 33);
  EXPECT_EQ(bytes[offsets::kBackgroundIndex + 1], 0);
  // No reserved object, and an empty shapes list of Limit 10 and Delta 5.
  EXPECT_EQ(
      Bytes(bytes.begin() + offsets::kReservedObject, bytes.begin() + offsets::kMinimalHandBlock),
      (Bytes{0, 0, 50, 0, 0, 0, 10, 0, 5, 0}));

  // This offset holds only while the reserved object and the shapes list have their smallest form,
  // ten bytes together. A source that gives either of them moves the hand block.
  const std::size_t hands = offsets::kMinimalHandBlock;
  // The bytes before the first outline have no statement here, so they must be zero; `reserved
  // hands` is what fills them.
  for (std::size_t i = 0; i < offsets::kHourOutline; ++i) ASSERT_EQ(bytes[hands + i], 0) << i;
  const std::vector<double> hour = {4, 0, 0, -12, 6, 40, 5, 55, 0};
  // An outline has room for its point count and 30 points, 1 + 2 * 30 = 61 values. The hour hand
  // uses the first nine, and the unused places must read as 0.
  for (std::size_t k = 0; k < 61; ++k) {
    EXPECT_EQ(RealAt(bytes, hands + offsets::kHourOutline + 6 * k), k < hour.size() ? hour[k] : 0.0)
        << "hour outline element " << k;
  }
  EXPECT_EQ(RealAt(bytes, hands + offsets::kMinuteOutline), 4.0);
  // Element 0 is the count, so the x of point n, counted from 1, is element 2n - 1. Element 7 is
  // therefore the x of the minute hand's fourth point, 80.
  EXPECT_EQ(RealAt(bytes, hands + offsets::kMinuteOutline + 6 * 7), 80.0);
  EXPECT_EQ(RealAt(bytes, hands + offsets::kSecondOutline), 2.0);
  EXPECT_EQ(RealAt(bytes, hands + offsets::kSecondOutline + 6 * 1), -15.0);
  // Hand colours keep red in the lowest byte: rgb(1, 2, 3) becomes 0x00030201, and #102030 becomes
  // 0x00302010, the reverse of the order in which it is written.
  EXPECT_EQ(U32At(bytes, hands + offsets::kHourColor), 0x00030201u);
  EXPECT_EQ(U32At(bytes, hands + offsets::kMinuteColor), 0x00302010u);
  EXPECT_EQ(U32At(bytes, hands + offsets::kSecondColor), 0x000000FFu);
  // Pivots are stored as written: y grows upwards in the hand block.
  EXPECT_EQ(RealAt(bytes, hands + offsets::kHourPivot), 1.5);
  EXPECT_EQ(RealAt(bytes, hands + offsets::kHourPivot + 6), -2.0);
  EXPECT_EQ(RealAt(bytes, hands + offsets::kMinutePivot + 6), 0.25);
  EXPECT_EQ(RealAt(bytes, hands + offsets::kSecondPivot), -3.0);
  EXPECT_EQ(RealAt(bytes, hands + offsets::kSecondPivot + 6), 12.0);
  EXPECT_EQ(bytes[hands + offsets::kSecondOnTop], 1);
  EXPECT_TRUE(design.warnings.empty());

  // Matching offsets alone would not show that the clock accepts the file, so its own loader has
  // to read the compiled bytes too.
  const LoadedDesign loaded = LoadDesign(bytes);
  ASSERT_TRUE(loaded) << loaded.error().Message();
}

// Each case compiles one face between a radius and the three plain hands, and compares the whole
// description. The expected lists omit the terminator, which ExpectDescription checks by itself.
TEST(ClkcCompile, FaceRecordsGiveTheirDescriptionValues) {
  // Polylines put the point count before the points and the rotate flag before the ring. Polygons
  // put the number of polygons, then the points of each, then the total: `[0,0 1,1 1,0] [] [2,2]`
  // gives 3, then 3, 0, 1, then 4, and after that the eight coordinates. The empty polygon keeps
  // its place as a count of 0.
  const struct {
    const char* name;
    const char* face;
    std::vector<double> values;
  } cases[] = {
      {"ellipse with pen and fill",
       "ellipse -98,-98 98,98 pen 3 black fill white",
       {0, 3, 0, 0, 0, 255, 255, 255, 1, -98, -98, 98, 98, 0}},
      {"no pen, no fill", "rectangle -1,-2 3,4", {1, 0, 0, 0, 0, 0, 0, 0, 0, -1, -2, 3, 4, 0}},
      {"ring about the face centre",
       "rectangle -1.5,-92 1.5,-78 fill black ring 12 radius 85",
       {1, 0, 0, 0, 0, 0, 0, 0, 1, -1.5, -92, 1.5, -78, 12, 0, 0, 85}},
      {"roundrect with corner point",
       "roundrect -20,30 20,45 corner -15,35 pen 1 gold fill rgb(10, 20, 30)",
       {2, 1, 255, 215, 0, 10, 20, 30, 1, -20, 30, 20, 45, -15, 35, 0}},
      {"polyline rotated in a ring",
       "polyline 0,-95 0,-88 pen 1 red ring 60 at 1,2 radius 90 rotate",
       {3, 1, 255, 0, 0, 0, 0, 0, 0, 2, 0, -95, 0, -88, 1, 60, 1, 2, 90}},
      {"polygon", "polygon 0,-80 3,-72 -3,-72 fill #C00000", {4, 0, 0, 0,   0, 192, 0,  0,   1, 1,
                                                              3, 3, 0, -80, 3, -72, -3, -72, 0, 0}},
      {"polygons with an empty one",
       "polygons [0,0 1,1 1,0] [] [2,2] pen 0.5 navy",
       {4, 0.5, 0, 0, 128, 0, 0, 0, 0, 3, 3, 0, 1, 4, 0, 0, 1, 1, 1, 0, 2, 2, 0, 0}},
      {"pen of width 0 keeps its colour",
       "ellipse 0,0 1,1 pen 0 red",
       {0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
      {"ring 0 is no ring", "ellipse 0,0 1,1 ring 0", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
      {"raw record", "raw 7 1 2 3 4 5 6 7 8", {7, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"number forms",
       "ellipse 1e2,-2.5E-1 .5,+3 pen r6:8A000000C079",
       {0, 999, 0, 0, 0, 0, 0, 0, 0, 100, -0.25, 0.5, 3, 0}},
      {"records follow one another",
       "ellipse 0,0 1,1\nraw 9 0 0 0 0 0 0 0 0",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"no records", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CompiledDesign design =
        CompileOk("radius 100\n" + std::string(c.face) + "\n" + std::string(kHands));
    ASSERT_FALSE(design.bytes.empty());
    ExpectDescription(design.bytes, c.values);
    // One more than the listed values, for the terminator. A face without records therefore still
    // uses one value.
    EXPECT_EQ(design.valuesUsed, c.values.size() + 1);
  }
}

// A six-byte real cannot hold 0.1 exactly, so the stored bytes are compared with those of the
// rounded value instead of comparing a double with 0.1.
TEST(ClkcCompile, DecimalsAreRoundedToReal6AsTheFileStoresThem) {
  const CompiledDesign design = CompileOk("radius 0.1\n" + std::string(kHands));
  ASSERT_FALSE(design.bytes.empty());
  EXPECT_EQ(Real6BytesAt(design.bytes, offsets::kRadius), R6(0.1));
}

// Nine raw values fill elements 0 to 8, the terminator takes element 9 and the tail starts at
// element 10. The tail carries values that the clock does not reach but that a file may contain.
TEST(ClkcCompile, TerminatorAndTailAreWrittenWhereTheSourceSays) {
  const CompiledDesign design = CompileOk(
      "radius 100\nraw 7 0 0 0 0 0 0 0 0\nterminator 1000\n"
      "tail 1 -2 r6:0001000000FF\n" +
      std::string(kHands));
  const Bytes& bytes = design.bytes;
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(Element(bytes, 0), 7.0);
  EXPECT_EQ(Element(bytes, 9), 1000.0);
  EXPECT_EQ(Element(bytes, 10), 1.0);
  EXPECT_EQ(Element(bytes, 11), -2.0);
  // Checked as bytes because the exponent byte is 0: as a number this value is just zero, and the
  // bytes set after the exponent would go unnoticed.
  EXPECT_EQ(Real6BytesAt(bytes, offsets::kFaceDescription + 6 * 12),
            (Real6Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0xFF}));
  EXPECT_EQ(Element(bytes, 13), 0.0);
  // Nine record values and the terminator are counted. The three tail values are stored but not
  // counted.
  EXPECT_EQ(design.valuesUsed, 10u);

  // Without a terminator the description holds the records alone.
  const CompiledDesign open =
      CompileOk("radius 100\nraw 5 6\nterminator none\n" + std::string(kHands));
  ASSERT_FALSE(open.bytes.empty());
  EXPECT_EQ(Element(open.bytes, 0), 5.0);
  EXPECT_EQ(Element(open.bytes, 1), 6.0);
  EXPECT_EQ(Element(open.bytes, 2), 0.0);
  // With no terminator to end the description, it runs through to its last element, so the whole
  // capacity counts as used although the source gave just two values.
  EXPECT_EQ(open.valuesUsed, offsets::kFaceElements);
}

// These clauses exist so that a file's odd values can be written in a source: a colour with its
// high byte set, a point count that is not whole, and numbers left over behind the last point.
TEST(ClkcCompile, HandsKeepRawColoursCountsAndExtraValues) {
  const CompiledDesign design = CompileOk(
      "radius 100\n"
      "hand hour colorref 0x11223344 points 0,2 50,0 count 2.25 extra 7 0 8\n"
      "hand minute colour navy points 0,0 80,0\n"
      "hand second color red points -15,1 85,0 on-top 7\n");
  const Bytes& bytes = design.bytes;
  ASSERT_FALSE(bytes.empty());
  const std::size_t hands = offsets::kMinimalHandBlock;
  // `colorref` stores the 32-bit number as it stands, including the high byte that the named and
  // rgb colours leave at 0.
  EXPECT_EQ(U32At(bytes, hands + offsets::kHourColor), 0x11223344u);
  EXPECT_EQ(U32At(bytes, hands + offsets::kMinuteColor), 0x00800000u);
  // The count is stored as written, 2.25. That is allowed because it rounds to 2, the number of
  // points given; a count of 2.6 would round to 3 and be refused.
  EXPECT_EQ(RealAt(bytes, hands + offsets::kHourOutline), 2.25);
  // The count takes element 0 and the two points elements 1 to 4, so the extra values start at 5.
  // The 0 between 7 and 8 shows that a zero in the middle keeps its place.
  EXPECT_EQ(RealAt(bytes, hands + offsets::kHourOutline + 6 * 5), 7.0);
  EXPECT_EQ(RealAt(bytes, hands + offsets::kHourOutline + 6 * 6), 0.0);
  EXPECT_EQ(RealAt(bytes, hands + offsets::kHourOutline + 6 * 7), 8.0);
  // The number after `on-top` is the byte that is stored. Without a number, as in
  // WritesEveryFieldAtItsFileOffset, the byte is 1.
  EXPECT_EQ(bytes[hands + offsets::kSecondOnTop], 7);
  // Without on-top the second hand lies under the others.
  const CompiledDesign under = CompileOk("radius 100\n" + std::string(kHands));
  ASSERT_FALSE(under.bytes.empty());
  EXPECT_EQ(under.bytes[hands + offsets::kSecondOnTop], 0);
}

// A number is taken as the palette index itself, and a colour is looked up by its exact red, green
// and blue. A colour the palette lacks, such as gold, is an error and is not moved to the nearest
// entry.
TEST(ClkcCompile, BackgroundByIndexOrByPaletteColour) {
  const struct {
    const char* background;
    int index;
  } cases[] = {{"0", 0},
               {"47", 47},
               {"white", 0},
               {"black", 33},
               {"silver", 16},
               {"navy", 30},
               {"rgb(255, 192, 192)", 2},
               {"#804040", 42}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.background);
    const CompiledDesign design = CompileOk("radius 100\nbackground " + std::string(c.background) +
                                            "\n" + std::string(kHands));
    ASSERT_FALSE(design.bytes.empty());
    EXPECT_EQ(design.bytes[offsets::kBackgroundIndex], c.index);
  }
}

// Gives a value to each part that is normally left at its default. Because the reserved object and
// the shapes list vary in length, the hand block's position has to be worked out from their sizes
// here.
TEST(ClkcCompile, ReservedPartsAndTheShapesListAreWrittenAsGiven) {
  const CompiledDesign design = CompileOk(
      "radius 100\n"
      "reserved reference <DE AD BE EF>\n"
      "reserved object list limit 4 delta -2 {\n"
      "  strings limit 5 delta 3 duplicates 3 { \"alpha\" none \"a\\\"\\x00b\" }\n"
      "  none\n"
      "  stream <00 00>\n"
      "}\n"
      "shapes limit 7 delta 0 { none }\n"
      "reserved hands <01 02\n 03>\n"
      "trailing <4D 00 FF>\n" +
      std::string(kHands));
  const Bytes& bytes = design.bytes;
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(Bytes(bytes.begin() + offsets::kIgnored, bytes.begin() + offsets::kIgnored + 4),
            (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));

  // The third item is written as `stream <00 00>` in the source, and those two bytes are just what
  // an absent object looks like, so NoObject() stands for it as well as for `none`. The last
  // string needs its explicit length of 4, since a constructor from a C string would stop at the
  // zero byte.
  Bytes reserved = ObjectListObject(
      3, 4, -2,
      {StringListObject({"alpha", std::nullopt, std::string("a\"\0b", 4)}, 5, 3, 3), NoObject(),
       NoObject()});
  // The shapes list follows the reserved object directly, so one comparison over both also proves
  // that there is no gap between them.
  Bytes expected = reserved;
  fixture::PutBytes(expected, ObjectListObject(1, 7, 0, {NoObject()}));
  ASSERT_GE(bytes.size(), offsets::kReservedObject + expected.size());
  EXPECT_EQ(Bytes(bytes.begin() + offsets::kReservedObject,
                  bytes.begin() + offsets::kReservedObject +
                      static_cast<std::ptrdiff_t>(expected.size())),
            expected);
  const std::size_t hands = offsets::kReservedObject + expected.size();
  EXPECT_EQ(bytes[hands], 1);
  // The byte string was broken across two source lines after 02; the third byte must still follow
  // directly. Bytes beyond the given ones stay 0.
  EXPECT_EQ(bytes[hands + 2], 3);
  EXPECT_EQ(bytes[hands + 3], 0);
  // The three trailing bytes are the only addition after the hand block, so the total size pins
  // both the block's length and where the trailing part starts.
  ASSERT_EQ(bytes.size(), hands + offsets::kHandBlockSize + 3);
  EXPECT_EQ(Bytes(bytes.end() - 3, bytes.end()), (Bytes{0x4D, 0x00, 0xFF}));
}

// Warnings leave the compile successful, so the design still comes back through CompileOk. The
// face records stand between the hands on purpose: the two kinds of statement may be mixed.
TEST(ClkcCompile, WarnsOfHandTipsOffTheAxisThinPensAndRawRecordsTheClockReadsOtherwise) {
  const CompiledDesign design = CompileOk(
      "radius 100\n"
      "raw 3 0 0 0 0 0 0 0 0 1 5 5\n"
      "ellipse 0,0 1,1 pen 0.6\n"
      "hand hour points 0,0 50,2\n"
      "hand minute points 0,0 80,0\n"
      "ellipse 0,0 1,1 pen 0.5 red\n"
      "hand second points 0,0 90,0\n");
  // Asserted before indexing. The pen of width 0.6 rounds to 1 and gives no warning, and neither
  // do the minute and second hands, whose tips have y = 0.
  ASSERT_EQ(design.warnings.size(), 3u);
  // The raw polyline lacks its rotate and ring values, so the clock takes
  // the ellipse's first values for them.
  EXPECT_EQ(design.warnings[0].where, (SourcePosition{2, 1}));
  EXPECT_NE(design.warnings[0].text.find("differently"), std::string::npos)
      << design.warnings[0].text;
  // The column is that of the last point, 50,2: `hand hour points 0,0 ` takes 21 characters. The y
  // of 2 puts the tip off the axis.
  EXPECT_EQ(design.warnings[1].where, (SourcePosition{4, 22}));
  EXPECT_NE(design.warnings[1].text.find("tip of the hour hand"), std::string::npos);
  // `rfind(text, 0)` can match at position 0 only, so comparing it with 0 tests how the message
  // begins. The second argument of Format adds the word `warning`.
  EXPECT_EQ(design.warnings[1].Format("a.txt", true).rfind("a.txt:4:22: warning: the tip", 0), 0u);
  // An exact half rounds to the even neighbour, 0: no outline.
  EXPECT_EQ(design.warnings[2].where, (SourcePosition{6, 21}));
  EXPECT_NE(design.warnings[2].text.find("pen 0.5 draws no outline"), std::string::npos)
      << design.warnings[2].text;
}

// Every case must fail to compile, and position and wording are both checked, because a right
// message at the wrong place sends the user to the wrong statement. Lines and columns count from
// 1.
TEST(ClkcCompile, MistakesNameLineColumnAndWhatWasExpected) {
  const std::string hands(kHands);
  // One point more than a hand can hold. The limits below are likewise overstepped by one: 101
  // points for a polyline and 21 polygons for a `polygons` record.
  const std::string thirtyOnePoints = [] {
    std::string points;
    for (int k = 0; k < 31; ++k) points += " " + std::to_string(k) + ",1";
    return points;
  }();
  const std::string fullFace = [] {
    // 35 ellipses take 490 values, and the terminator makes 491; the 36th
    // brings the count to 505.
    std::string face;
    for (int k = 0; k < 36; ++k) face += "ellipse 0,0 1,1\n";
    return face;
  }();
  const std::string longPolyline = [] {
    std::string line = "polyline";
    for (int k = 0; k < 101; ++k) line += " " + std::to_string(k) + ",0";
    return line;
  }();
  const std::string manyPolygons = [] {
    std::string line = "polygons";
    for (int k = 0; k < 21; ++k) line += " [0,0]";
    return line;
  }();
  // The terminator takes one of the 501 values even when the source does not mention it, which
  // leaves 500 for the tail; 501 values are one too many.
  const std::string fullTail = [] {
    std::string values;
    for (int k = 0; k < 501; ++k) values += " 1";
    return values;
  }();
  // Sixteen lists in one another: the innermost would be read seventeen
  // levels down, the design being the first.
  const std::string deepPrefix = "reserved object ";
  std::string deepLists = deepPrefix;
  for (int k = 0; k < 16; ++k) deepLists += "list { ";
  deepLists += "none";
  for (int k = 0; k < 16; ++k) deepLists += " }";
  // The error belongs to the innermost `list`, not to the `none` inside it. It stands after the 16
  // characters of the prefix and 15 openings of 7 characters each, so its column is 16 + 105 + 1 =
  // 122.
  const int deepColumn =
      static_cast<int>(deepPrefix.size() + 15 * std::string("list { ").size()) + 1;
  const struct {
    const char* name;
    std::string source;
    int line;
    int column;
    const char* message;
  } cases[] = {
      {"unknown keyword", "radius 100\nellipsis 0,0 1,1\n" + hands, 2, 1,
       "unknown keyword 'ellipsis'"},
      {"bad number", "radius 1.2.3\n" + hands, 1, 8, "bad number '1.2.3'"},
      {"word for the pen width", "radius 100\nellipse -1,-1 1,1 pen thick\n" + hands, 2, 23,
       "expected a number after 'pen', found 'thick'"},
      {"colour component 256", "radius 100\nellipse 0,0 1,1 fill rgb(0, 256, 0)\n" + hands, 2, 29,
       "colour component 256 is outside 0..255"},
      {"unknown colour", "radius 100\nellipse 0,0 1,1 pen 1 blak\n" + hands, 2, 23,
       "unknown colour 'blak'"},
      {"ring count 7", "radius 100\nellipse 0,0 1,1 ring 7 radius 80\n" + hands, 2, 22,
       "ring count 7: a ring has 4, 8, 12, 48 or 60 copies"},
      {"ring without radius", "radius 100\nellipse 0,0 1,1 ring 12 at 0,0\n" + hands, 3, 1,
       "expected 'radius' after 'ring 12 [at A,B]', found 'hand'"},
      {"fractional ring count", "radius 100\nellipse 0,0 1,1 ring 12.5 radius 9\n" + hands, 2, 22,
       "expected a whole number after 'ring', found '12.5'"},
      // Once "expected a number after 'ellipse', found the end of the file",
      // although numbers were given, at the line after them.
      {"ellipse with one corner at the end of the file", "radius 100\nellipse 0,0", 2, 12,
       "expected the second corner X2,Y2 of the ellipse, found the end of the file"},
      {"rectangle with one corner", "radius 100\nrectangle 0,0 pen 1\n" + hands, 2, 15,
       "expected the second corner X2,Y2 of the rectangle, found 'pen'"},
      {"ellipse without corners", "radius 100\nellipse\n" + hands, 3, 1,
       "expected the first corner X1,Y1 of the ellipse, found 'hand'"},
      {"point without y", "radius 100\nellipse 0,0 1 pen 1\n" + hands, 2, 15,
       "expected ',' between the x and y of a point, found 'pen'"},
      {"too many values", "radius 100\n" + fullFace + hands, 37, 1,
       "the face description is full: this ellipse ends at value 505, but a design holds 501"},
      {"tail too long", "radius 100\ntail" + fullTail + "\n" + hands, 2, 1,
       "the tail has 501 values, but only 500 of the 501 are left"},
      {"missing hand", "radius 100\nhand hour points 0,0 50,0\nhand minute points 0,0 80,0\n", 4, 1,
       "missing 'hand second'"},
      {"hand given twice", "radius 100\n" + hands + "hand minute points 0,0 1,0\n", 5, 1,
       "hand minute is given twice (first at 3:1)"},
      {"hand with 31 points",
       "radius 100\nhand hour points" + thirtyOnePoints +
           "\nhand minute points 0,0 80,0\n"
           "hand second points 0,0 90,0\n",
       2, 11, "the hour hand has 31 points; a hand has 1 to 30"},
      {"hand without points",
       "radius 100\nhand hour color red\nhand minute points 0,0 80,0\n"
       "hand second points 0,0 90,0\n",
       2, 1, "hand hour needs its outline"},
      {"hand count that does not fit its points",
       "radius 100\nhand hour points 0,0 50,0 count 2.6\nhand minute points 0,0 80,0\n"
       "hand second points 0,0 90,0\n",
       2, 33, "count 2.6 rounds to 3, but the hour hand has 2 points"},
      {"on-top on the hour hand",
       "radius 100\nhand hour points 0,0 50,0 on-top\nhand minute points 0,0 80,0\n"
       "hand second points 0,0 90,0\n",
       2, 27, "only the second hand can be drawn on top"},
      {"unterminated string", "clock \"station\nradius 100\n" + hands, 1, 7, "unterminated string"},
      {"unknown escape", "clock \"a\\qb\"\nradius 100\n" + hands, 1, 9, "unknown escape \\q"},
      {"unterminated byte string", "radius 100\nreserved reference <DE AD\n", 2, 20,
       "unterminated byte string"},
      {"no hex digit in a byte string", "radius 100\nreserved reference <DE AD\n" + hands, 3, 1,
       "expected hex digits or '>' in the byte string, found 'h'"},
      {"odd byte string", "radius 100\nreserved reference <DEADBEE>\n" + hands, 2, 28,
       "odd number of hex digits"},
      {"reference of 3 bytes", "radius 100\nreserved reference <DEADBE>\n" + hands, 2, 20,
       "reserved reference wants exactly 4 bytes, found 3"},
      {"bad raw real", "radius r6:8A00\n" + hands, 1, 8, "r6: wants 12 hex digits"},
      {"missing radius", hands, 4, 1, "missing 'radius'"},
      {"radius 0", "radius 0\n" + hands, 1, 8, "the radius must be more than 0, found 0"},
      {"radius given twice", "radius 100\nradius 50\n" + hands, 2, 1,
       "'radius' is given twice (first at 1:1)"},
      {"number too large", "radius 1e39\n" + hands, 1, 8, "too large for a six-byte real"},
      {"background 48", "radius 100\nbackground 48\n" + hands, 2, 12,
       "Palette index 48 is outside 0..47"},
      {"background colour not in the palette", "radius 100\nbackground gold\n" + hands, 2, 12,
       "no Palette colour is #FFD700"},
      {"rotate on an ellipse", "radius 100\nellipse 0,0 1,1 rotate\n" + hands, 2, 17,
       "'rotate' turns ring copies of polylines and polygons only"},
      {"polyline of 101 points", "radius 100\n" + longPolyline + "\n" + hands, 2, 1,
       "a polyline has 1 to 100 points, this one has 101"},
      {"21 polygons", "radius 100\n" + manyPolygons + "\n" + hands, 2, 1,
       "polygons holds 1 to 20 polygons, this one has 21"},
      {"polygons without points", "radius 100\npolygons [] []\n" + hands, 2, 1,
       "polygons have 1 to 100 points in all, these have 0"},
      {"record after the tail", "radius 100\ntail 1\nellipse 0,0 1,1\n" + hands, 3, 1,
       "face records must come before 'terminator' and 'tail'"},
      {"terminator below 999", "radius 100\nterminator 12\n" + hands, 2, 12,
       "a terminator is 999 or more, found 12"},
      {"reserved object that is a design", "radius 100\nreserved object stream <C8 00>\n" + hands,
       2, 17, "the reserved object cannot be a clock design"},
      {"stream object that does not read", "radius 100\nreserved object stream <07 00>\n" + hands,
       2, 24, "the stream object does not read (at its byte 0): unknown stream object type 7"},
      {"stream object with bytes left over",
       "radius 100\nreserved object stream <00 00 00>\n" + hands, 2, 24,
       "the stream object ends after 2 of its 3 bytes"},
      {"limit beyond 16 bits", "radius 100\nshapes limit 40000\n" + hands, 2, 14,
       "limit 40000 is outside -32768..32767"},
      {"objects nested too deep", "radius 100\n" + deepLists + "\n" + hands, 2, deepColumn,
       "objects nest at most 15 deep inside a design"},
      {"unexpected character", "radius 100 @\n" + hands, 1, 12, "unexpected character '@'"},
      // A lexical mistake is told where the parser first meets it, even where
      // that ends a statement that is wrong without what follows.
      {"unexpected character after a hand's clauses",
       "radius 100\nhand hour color red @\nhand minute points 0,0 80,0\n"
       "hand second points 0,0 90,0\n",
       2, 21, "unexpected character '@'"},
      {"mistake before an unexpected character", "radius 100\nellipse 0,0 pen 1 @\n" + hands, 2, 13,
       "expected the second corner X2,Y2 of the ellipse, found 'pen'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CompileResult result = CompileDesignSource(c.source);
    // Stops here if the source compiled, since there is no error to look at then.
    ASSERT_FALSE(result) << "compiled without error";
    const SourceMessage& error = result.error();
    ASSERT_TRUE(error.where);
    EXPECT_EQ(error.where->line, c.line) << error.text;
    EXPECT_EQ(error.where->column, c.column) << error.text;
    // The message needs only to contain the expected words, so a case may leave out the rest of a
    // longer text. The position above has to match exactly.
    EXPECT_NE(error.text.find(c.message), std::string::npos) << error.text;
  }
}

TEST(ClkcCompile, ErrorsFormatWithFileLineAndColumn) {
  const CompileResult result =
      CompileDesignSource("radius 100\n\n# a comment\nellipse -1,-1 1,1 pen thick\n");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().Format("station.txt"),
            "station.txt:4:23: expected a number after 'pen', found 'thick'");
}

// A hash sign starts a colour when six hex digits follow directly and no further letter comes
// after them; otherwise it starts a comment that runs to the end of the line. `#FF8000#` is thus a
// colour and then a comment. Taking either comment line for a colour would make this source fail.
TEST(ClkcCompile, CommentsAndColoursShareTheHashSign) {
  const CompiledDesign design = CompileOk(
      "radius 100 // the radius\n"
      "#ABCDEFG is a comment: a letter follows the six hex digits\n"
      "# FF0000 is a comment too\n"
      "ellipse 0,0 1,1 fill #FF8000# right after a colour\n" +
      std::string(kHands));
  ASSERT_FALSE(design.bytes.empty());
  ExpectDescription(design.bytes, {0, 0, 0, 0, 0, 255, 128, 0, 1, 0, 0, 1, 1, 0});
}

// The reference's worked example is a real source: it compiles as it is
// printed, to the value count the reference gives.
TEST(ClkcCompile, TheWorkedExampleOfTheReferenceCompiles) {
  std::ifstream file(std::filesystem::path(HORALUX_SOURCE_DIR) / "docs" / "horalux-clkc.html");
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  const std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t start = html.find("<pre><code># example.txt");
  // Also fails when the page could not be opened, because the text is empty then.
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = html.find("</code></pre>", start);
  ASSERT_NE(end, std::string::npos);
  // 11 is the length of `<pre><code>`, so the source starts at its own first comment line.
  std::string source = html.substr(start + 11, end - start - 11);
  // The page writes these characters as HTML entities. `&amp;` comes last: replaced first, it
  // would turn an escaped `&amp;lt;` into `&lt;`, and the next pass would make a `<` of it.
  for (const auto& [entity, character] :
       {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (std::size_t at = source.find(entity); at != std::string::npos;
         at = source.find(entity, at)) {
      source.replace(at, entity.size(), character);
    }
  }
  const CompiledDesign design = CompileOk(source);
  EXPECT_EQ(design.valuesUsed, 112u);
  EXPECT_TRUE(design.warnings.empty());
  // The page also prints the tool's report on this example. Checking that sentence keeps the
  // printed number in step with the 112 values compiled above.
  EXPECT_NE(html.find("the face description uses 112 of 501 values"), std::string::npos);
}

// Real6 text: the shortest decimal that reads back to the same bytes.

TEST(ClkcReal6Text, WritesShortDecimalsAndHexWhereNoDecimalFits) {
  // Large and small numbers change to an exponent, but not at the first opportunity: 100000000 is
  // written out while 1e9 becomes 1e+9. The last two patterns have a zero exponent byte with
  // another byte set. They are zeros that the text 0 would not bring back, so they are written as
  // hex.
  const struct {
    Real6Bytes bytes;
    const char* text;
  } cases[] = {
      {R6(0.0), "0"},
      {R6(1.0), "1"},
      {R6(-1.5), "-1.5"},
      {R6(999.0), "999"},
      {R6(0.1), "0.1"},
      {R6(1e-3), "0.001"},
      {R6(12345678.0), "12345678"},
      {R6(1e20), "1e+20"},
      {R6(4e15), "4e+15"},
      {R6(1e9), "1e+9"},
      {R6(100000000.0), "100000000"},
      {R6(123456789012.0), "123456789012"},
      {R6(0.00001), "0.00001"},
      {R6(1e-7), "1e-7"},
      {R6(2.5e-30), "2.5e-30"},
      {{0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, "r6:000100000000"},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x80}, "r6:000000000080"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Real6Text(Real6(c.bytes)), c.text);
  }
}

// Tries 200000 patterns from a fixed seed, so a failure can be repeated. A text that starts with
// r6: takes a separate branch, since it holds the bytes themselves and not a decimal.
TEST(ClkcReal6Text, EveryBitPatternReadsBackExactly) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 200000; ++i) {
    Real6Bytes bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    // Every tenth pattern has a zero exponent, the case decimals cannot
    // always hold.
    if (i % 10 == 0) bytes[0] = 0;
    const Real6 value(bytes);
    const std::string text = Real6Text(value);
    // The hex form is not a number text, so a harmless 0 is read in its place and the result is
    // not looked at in that case.
    const auto read = Real6FromNumberText(text.starts_with("r6:") ? "0" : text);
    if (text.starts_with("r6:")) {
      ASSERT_TRUE(value.IsZero()) << text;
      // Hex is allowed only for a zero whose bytes are not all zero. The value must count as zero
      // and still differ from the plain one, which has the short text 0.
      ASSERT_NE(value, Real6()) << text;
      continue;
    }
    ASSERT_TRUE(read) << text;
    // Equality of the values stands for equality of the bytes here: the check above relies on the
    // same comparison to tell two different zeros apart.
    ASSERT_EQ(*read, value) << text;
  }
}

// Decompiling and compiling again gives back the file.

void ExpectRoundTrip(const Bytes& file, std::string_view name) {
  const DecompileResult decompiled = DecompileDesignFile(file, name);
  ASSERT_TRUE(decompiled) << decompiled.error().Message();
  const CompileResult compiled = CompileDesignSource(decompiled->text);
  ASSERT_TRUE(compiled) << compiled.error().Format(name) << "\n" << decompiled->text;
  // Must come before the comparison: std::mismatch with three iterators reads as many bytes from
  // the second range as the first one has.
  ASSERT_EQ(compiled->bytes.size(), file.size()) << decompiled->text;
  const auto [a, b] = std::mismatch(file.begin(), file.end(), compiled->bytes.begin());
  ASSERT_EQ(a, file.end()) << "first difference at offset " << (a - file.begin()) << "\n"
                           << decompiled->text;
  EXPECT_EQ(compiled->valuesUsed, decompiled->valuesUsed);
}

// Each fixture departs from the ordinary design in one respect that a plain statement could easily
// lose. All of them still load, so the compiler has to be able to express them.
TEST(ClkcRoundTrip, FixturesComeBackByteForByte) {
  DesignFile minimal;
  DesignFile stringList;
  // Newline, quote, a control byte and 0xFF all need an escape in the source, and the absent
  // string must not come back as an empty one.
  stringList.reservedObject = StringListObject({"alpha", std::nullopt, "b\n\"\x01\xFF"}, 5, 3, 7);
  // A limit of 0 with two items: the stored limit need not agree with the count, so neither may be
  // derived from the other. The next fixture goes on to the ends of the 16-bit range.
  stringList.shapes = ObjectListObject(2, 0, 0, {NoObject(), NoObject()});
  DesignFile oddLists;
  oddLists.shapes = ObjectListObject(0, -32768, 32767);
  oddLists.reservedObject =
      ObjectListObject(2, 1, -1, {fixture::NestedObjectLists(3), StringListObject({}, 0, 0, 0)});
  DesignFile oddBytes;
  oddBytes.ignored = {0x00, 0x11, 0x00, 0xFF};
  oddBytes.handBlock[0] = 0xFF;
  oddBytes.handBlock[179] = 0x80;
  oddBytes.handBlock[offsets::kSecondOnTop] = 0xA5;
  oddBytes.trailing = {0x4D, 0x00, 0xFF, 0xFF, 0x01};
  DesignFile nestedDesign;
  {
    // A design inside a list inside the reserved object: the clock reads it
    // and never uses it, and it has no readable form.
    Bytes inner = DesignFile().Build();
    nestedDesign.reservedObject = ObjectListObject(1, 10, 5, {inner});
  }
  DesignFile noTerminator;
  // No element reaches 999, the least a terminator may be, so the description runs to its end
  // without one.
  for (auto& value : noTerminator.faceDescription) value = R6(7.0);
  DesignFile skippedRecords;
  {
    // Most of these records hold something the readable statement would drop or refuse. An
    // unfilled rectangle with brush colour 9, 9, 9, for instance, would come back with 0, 0, 0,
    // because a statement without `fill` writes zeros. The list ends with a terminator other than
    // 999 and a tail of three values.
    const std::vector<double> values = {
        7,      1,   2,   3, 4, 5, 6, 7, 8,                           // an unknown opcode
        0,      1,   300, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0,            // a colour beyond 255
        1,      1,   0,   0, 0, 9, 9, 9, 0, 0, 0, 1, 1, 0,            // a brush colour, unfilled
        0,      1,   0,   0, 0, 0, 0, 0, 2, 0, 0, 1, 1, 7, 0, 0, 80,  // ring 7, fill 2
        3,      0.4, 0,   0, 0, 0, 0, 0, 0, 1, 5, 5, 2, 0,            // rotate 2
        4,      1,   0,   0, 0, 0, 0, 0, 1, 2, 1, 1, 3, 0, 0, 1, 1,  2, 2, 0, 0,  // counts 2 of 3
        2.5,    0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0,  // opcode 2.5 rounds to 2
        0,      0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0,        // readable
        1000.5, 1,   2,   3};
    for (std::size_t k = 0; k < values.size(); ++k)
      skippedRecords.faceDescription[k] = R6(values[k]);
    for (std::size_t k = values.size(); k < offsets::kFaceElements; ++k) {
      skippedRecords.faceDescription[k] = {};
    }
  }
  DesignFile unknownLength;
  {
    // A readable ellipse of 14 values comes first, then a polyline whose point count is -1. Its
    // length cannot be told from that count, so the values behind it cannot be divided into
    // further records.
    const std::vector<double> values = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  1, 1,
                                        0, 3, 0, 0, 0, 0, 0, 0, 0, 0, -1, 5};
    for (std::size_t k = 0; k < values.size(); ++k)
      unknownLength.faceDescription[k] = R6(values[k]);
  }

  const struct {
    const char* name;
    const DesignFile& file;
  } cases[] = {
      {"minimal", minimal},
      {"string list reserved", stringList},
      {"odd limits and nested lists", oddLists},
      {"odd ignored, hand block and trailing bytes", oddBytes},
      {"design nested in the reserved object", nestedDesign},
      {"no terminator", noTerminator},
      {"records the clock skips", skippedRecords},
      {"record of unknown length", unknownLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = c.file.Build();
    // Confirms first that the clock accepts the fixture, so that a fault in the fixture is not
    // taken for one in the round trip.
    ASSERT_TRUE(LoadDesign(bytes)) << "fixture does not load";
    ExpectRoundTrip(bytes, "fixture");
  }
}

TEST(ClkcRoundTrip, ReadableSourcesDecompileToReadableStatements) {
  const std::string source =
      "clock \"station\"\n"
      "radius 100\n"
      "background 0\n"
      "ellipse -98,-98 98,98 pen 3 black fill white\n"
      "rectangle -1.5,-92 1.5,-78 fill black ring 12 radius 85\n"
      "polyline 0,-95 0,-88 pen 1 black ring 60 at 0,0 radius 90 rotate\n"
      "polygon 0,-80 3,-72 -3,-72 fill #C00000 ring 4 radius 70 rotate\n"
      "polygons [0,0 1,1 1,0] [] [2,2 3,3 3,2] pen 0.5 navy\n"
      "roundrect -20,30 20,45 corner -15,35 pen 1 gold fill rgb(10, 20, 30)\n"
      "hand hour   color black pivot 0,0 points 0,0 -12,6 40,5 55,0\n"
      "hand minute color black pivot 0,0 points 0,0 -12,4 70,3 80,0\n"
      "hand second color red   pivot 0,-10 points -15,1 85,0 on-top\n";
  const CompiledDesign design = CompileOk(source);
  ASSERT_FALSE(design.bytes.empty());
  const DecompileResult decompiled = DecompileDesignFile(design.bytes, "station");
  ASSERT_TRUE(decompiled) << decompiled.error().Message();
  const std::string& text = decompiled->text;
  // None of the exact-bytes forms may appear, nor the parts that have their default here: a design
  // from plain statements needs neither.
  EXPECT_EQ(text.find("raw"), std::string::npos) << text;
  EXPECT_EQ(text.find("r6:"), std::string::npos) << text;
  EXPECT_EQ(text.find("reserved"), std::string::npos) << text;
  EXPECT_EQ(text.find("terminator"), std::string::npos) << text;
  // The text is normalised, not copied: a ring centre of 0,0 is left out, `rotate` comes before
  // `ring`, and rgb(10, 20, 30) becomes #0A141E. The six records take 14 + 17 + 19 + 23 + 28 + 16
  // = 117 values, and the terminator makes 118.
  for (const char* line :
       {"clock \"station\"\n", "radius 100\n", "ellipse -98,-98 98,98 pen 3 black fill white\n",
        "rectangle -1.5,-92 1.5,-78 fill black ring 12 radius 85\n",
        "polyline 0,-95 0,-88 pen 1 black rotate ring 60 radius 90\n",
        "polygons [0,0 1,1 1,0] [] [2,2 3,3 3,2] pen 0.5 navy\n",
        "roundrect -20,30 20,45 corner -15,35 pen 1 gold fill #0A141E\n",
        "hand second color red pivot 0,-10 points -15,1 85,0 on-top\n",
        "uses 118 of its 501 values"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  ExpectRoundTrip(design.bytes, "station");
}

// Valid designs of random bytes wherever the clock takes any: the
// description, the hands beyond their counts, the reserved parts.
class RandomDesigns {
 public:
  explicit RandomDesigns(std::uint64_t seed) : random_(seed) {}

  // The order of the random draws is part of the result: a draw added or removed anywhere changes
  // the designs that follow for the same seed.
  Bytes Next() {
    DesignFile file;
    Real6Bytes radius = AnyReal();
    // The radius must be more than 0. An exponent byte of 1 to 255 keeps it from being zero, and
    // clearing the top bit of the last byte makes it positive; the other bits stay random.
    radius[0] = static_cast<std::uint8_t>(Below(255) + 1);
    radius[5] &= 0x7F;
    file.radius = radius;
    for (auto& b : file.ignored) b = Byte();
    // The index is held to the palette's 0 to 47, since the loader refuses anything else.
    file.backgroundIndex = static_cast<std::int16_t>(Below(48));
    Description(file.faceDescription);
    file.reservedObject = Below(3) == 0 ? NoObject() : AnyObject(0);
    // The shapes part is a list in either case, empty three times out of four. Its item starts at
    // depth 1 because the list around it is already one level.
    file.shapes = Below(4) == 0 ? ListObject({AnyObject(1)}) : ListObject({});
    Hands(file.handBlock);
    if (Below(5) == 0) {
      file.trailing.resize(Below(20) + 1);
      for (auto& b : file.trailing) b = Byte();
    }
    return file.Build();
  }

 private:
  std::uint64_t Below(std::uint64_t n) { return random_() % n; }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(random_()); }
  Real6Bytes AnyReal() {
    Real6Bytes bytes{};
    for (auto& b : bytes) b = Byte();
    if (Below(8) == 0) bytes[0] = 0;  // zeros with other bytes set
    return bytes;
  }
  // A value for a place the readable records write as a number: any bit
  // pattern, or a plain one.
  Real6Bytes Coordinate() {
    if (Below(2) == 0) return AnyReal();
    // Gives -250 to 250 in steps of an eighth. Such values are exact in binary and have short
    // decimals, for example 1 / 8 = 0.125.
    return R6(static_cast<double>(static_cast<int>(Below(4001)) - 2000) / 8.0);
  }
  Real6Bytes Integer(long long value) { return R6(static_cast<double>(value)); }

  // Writes the type word 50, the item count, the limit and the delta, then the items themselves.
  // The count has to match the items, while limit and delta may be any 16-bit values.
  Bytes ListObject(const std::vector<Bytes>& items) {
    Bytes out;
    fixture::PutU16(out, 50);
    fixture::PutI16(out, static_cast<std::int16_t>(items.size()));
    fixture::PutI16(out, static_cast<std::int16_t>(random_()));
    fixture::PutI16(out, static_cast<std::int16_t>(random_()));
    for (const Bytes& item : items) fixture::PutBytes(out, item);
    return out;
  }

  Bytes AnyObject(int depth) {
    // From depth 3 on the list case is left out, so the recursion ends and the nesting stays well
    // below the 15 levels a source may use.
    switch (Below(depth >= 3 ? 2 : 3)) {
      case 0:
        return NoObject();
      case 1: {
        std::vector<std::optional<std::string>> strings(Below(5));
        for (auto& text : strings) {
          // Leaves the entry without a value, which is an absent string. The others get 1 to 12
          // bytes of any value, so zero bytes, quotes and control characters occur as well.
          if (Below(4) == 0) continue;
          text = std::string(Below(12) + 1, ' ');
          for (char& c : *text) c = static_cast<char>(Byte());
        }
        return StringListObject(strings, static_cast<std::int16_t>(random_()),
                                static_cast<std::int16_t>(random_()), Byte());
      }
      default: {
        std::vector<Bytes> items(Below(4));
        for (Bytes& item : items) item = AnyObject(depth + 1);
        return ListObject(items);
      }
    }
  }

  // Records of every kind, readable and not, with random values in their
  // coordinates, then a terminator or none, then random values.
  void Description(std::array<Real6Bytes, offsets::kFaceElements>& face) {
    // The whole face is filled first, so whatever the records below do not overwrite stays random.
    for (auto& value : face) value = AnyReal();
    if (Below(10) == 0) return;  // random values from element 0
    std::size_t at = 0;
    const auto put = [&](const Real6Bytes& value) {
      // Values past the end are dropped, which lets the code below write without checking the room
      // left.
      if (at < face.size()) face[at++] = value;
    };
    const std::size_t records = Below(12);
    // A record starts only with more than 60 elements left. The longest one drawn here has 54:
    // nine header values, four polygons with their counts and total, 17 points, the rotate flag
    // and a ring with centre and radius. It is therefore not cut off.
    for (std::size_t r = 0; r < records && at + 60 < face.size(); ++r) {
      const long long opcode = static_cast<long long>(Below(6));  // 5: a header alone
      put(Below(20) == 0 ? AnyReal() : Integer(opcode));
      put(Coordinate());  // pen width
      for (int k = 0; k < 6; ++k) put(Below(30) == 0 ? AnyReal() : Integer(Below(256)));
      put(Below(20) == 0 ? AnyReal() : Integer(Below(2)));
      long long copies = std::array<long long, 6>{0, 4, 8, 12, 48, 60}[Below(6)];
      // Any number from 0 to 69, most of which are not ring counts the source language accepts, so
      // such a record cannot be written with a `ring` clause.
      if (Below(20) == 0) copies = static_cast<long long>(Below(70));
      // Centre and radius are present only if the count is not 0. Writing them after a 0 would
      // shift the start of the next record.
      const auto ring = [&] {
        put(Integer(copies));
        if (copies != 0) {
          for (int k = 0; k < 3; ++k) put(Coordinate());
        }
      };
      switch (opcode) {
        case 0:
        case 1:
        case 2:
          for (int k = 0; k < (opcode == 2 ? 6 : 4); ++k) put(Coordinate());
          ring();
          break;
        case 3: {
          // Usually 1 to 12 points. One time in 20 the 1 is not added, so that a polyline without
          // points can occur, which the readable statement does not allow.
          const long long m = static_cast<long long>(Below(12)) + (Below(20) == 0 ? 0 : 1);
          put(Integer(m));
          for (long long k = 0; k < 2 * m; ++k) put(Coordinate());
          put(Integer(Below(10) == 0 ? 2 : static_cast<long long>(Below(2))));
          ring();
          break;
        }
        case 4: {
          const long long p = static_cast<long long>(Below(4)) + 1;
          put(Integer(p));
          long long t = 0;
          for (long long k = 0; k < p; ++k) {
            const long long c = static_cast<long long>(Below(5));
            t += c;
            put(Integer(c));
          }
          // Raises the total above the sum of the counts, now and then on purpose, and whenever
          // all the polygons are empty. Counts of 2 and 1 with a total of 4 then disagree, and one
          // more point is written to match the total.
          if (t == 0 || Below(20) == 0) ++t;
          put(Integer(t));
          for (long long k = 0; k < 2 * t; ++k) put(Coordinate());
          put(Integer(static_cast<long long>(Below(2))));
          ring();
          break;
        }
        default:
          break;
      }
    }
    switch (Below(4)) {
      case 0:
        put(R6(999.0));
        break;
      case 1: {
        Real6Bytes big = AnyReal();
        big[0] = static_cast<std::uint8_t>(140 + Below(116));  // 2^11 or more
        big[5] &= 0x7F;
        put(big);
        break;
      }
      case 2:
        put(R6(-1.0));  // a negative count: the record's length is unknown
        break;
      default:
        break;  // random values go on
    }
    // Half the time the rest is made mostly zeros, with a random value in about every third place.
    // Otherwise the random values from the start of the function remain.
    if (Below(2) == 0) {
      for (std::size_t k = at; k < face.size(); ++k)
        face[k] = Below(3) == 0 ? AnyReal() : Real6Bytes{};
    }
  }

  void Hands(fixture::HandBlockBytes& block) {
    for (auto& b : block) b = Byte();
    // Only the leading count of each outline must be valid, from 1 to 30. The points, the unused
    // places behind them, colours and pivots keep their random bytes.
    for (std::size_t outline :
         {offsets::kHourOutline, offsets::kMinuteOutline, offsets::kSecondOutline}) {
      const int count = static_cast<int>(Below(30)) + 1;
      // A count that rounds to `count`, now and then not a whole number.
      const double stored =
          Below(4) == 0 ? count + (static_cast<double>(Below(9)) - 4.0) / 10.0 : count;
      const Real6Bytes bytes = R6(stored);
      std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(outline));
    }
    // Otherwise the byte stays random, so values other than 0 and 1 have to survive the round trip
    // too.
    if (Below(4) == 0) block[offsets::kSecondOnTop] = Below(2) ? 1 : 0;
  }

  std::mt19937_64 random_;
};

TEST(ClkcRoundTrip, RandomValidDesignsComeBackByteForByte) {
  // The seed is fixed, so the design number in the trace is enough to find a failing design again.
  RandomDesigns designs(0x484F52414C5558);
  int readable = 0;
  int raw = 0;
  for (int i = 0; i < 400; ++i) {
    SCOPED_TRACE("design " + std::to_string(i));
    const Bytes bytes = designs.Next();
    const LoadedDesign loaded = LoadDesign(bytes);
    ASSERT_TRUE(loaded) << "the generator made an invalid design: " << loaded.error().Message();
    ExpectRoundTrip(bytes, "random");
    const std::string text = DecompileDesignFile(bytes, "random")->text;
    // The newline ties each word to the start of a line, and the space after it keeps `polygon`
    // from also counting the `polygons` statements.
    for (const char* word : {"\nellipse ", "\nrectangle ", "\nroundrect ", "\npolyline ",
                             "\npolygon ", "\npolygons "}) {
      for (std::size_t at = text.find(word); at != std::string::npos;
           at = text.find(word, at + 1)) {
        ++readable;
      }
    }
    for (std::size_t at = text.find("\nraw "); at != std::string::npos;
         at = text.find("\nraw ", at + 1)) {
      ++raw;
    }
  }
  // Both forms were exercised, readable records with random bit patterns in
  // their coordinates too.
  EXPECT_GT(readable, 400);
  EXPECT_GT(raw, 100);
}

TEST(ClkcDecompile, RefusesFilesTheClockRefusesWithTheLoadersMessage) {
  DesignFile badBackground;
  badBackground.backgroundIndex = 48;
  const DecompileResult result = DecompileDesignFile(badBackground.Build(), "bad");
  ASSERT_FALSE(result) << "decompiled to a text";
  // The offset follows from the layout: 2 bytes of type, 6 of radius, 4 ignored and 501 values of
  // 6 bytes come before the index, 2 + 6 + 4 + 3006 = 3018.
  EXPECT_EQ(result.error().Message(),
            "design file, offset 3018: background index 48 is outside 0..47");
}

// The tool as a program.

class ClkcTool : public ::testing::Test {
 protected:
  struct Run {
    // Stays -1 when the program did not exit by itself, for example when a signal ended it, so it
    // cannot be mistaken for one of the exit codes the tests expect.
    int status = -1;
    std::string out;
    std::string err;
  };

  // Runs the program through the shell inside the test's own directory, so file names in the
  // arguments are relative to it. The arguments are not quoted and are split by the shell. Each
  // run overwrites out.txt and err.txt, which is why both are read before returning and why no
  // test should use these names for its own files.
  Run Tool(const std::string& arguments) {
    const std::filesystem::path tool =
        std::filesystem::path(HORALUX_BINARY_DIR) / "tools" / "clkc" / "horalux-clkc";
    const std::string command = "cd '" + dir_.string() + "' && '" + tool.string() + "' " +
                                arguments + " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    Run run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Read(dir_ / "out.txt");
    run.err = Read(dir_ / "err.txt");
    return run;
  }

  // A file that does not exist reads as an empty string, so a test that depends on a file being
  // there has to check its size or contents.
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& name, std::string_view text) {
    fixture::WriteFile(dir_ / name, Bytes(text.begin(), text.end()));
  }

  fixture::TemporaryDirectory temporary_{"horalux-clkc"};
  // Must be declared after temporary_, since members are initialised in the order of their
  // declaration and this one takes its path from it.
  std::filesystem::path dir_ = temporary_.path();
};

TEST_F(ClkcTool, CompilesAndDecompilesWithExitZero) {
  Write("station.txt", "radius 100\nellipse -98,-98 98,98 pen 3 black\n" + std::string(kHands));
  const Run compiled = Tool("station.txt");
  EXPECT_EQ(compiled.status, 0) << compiled.err;
  // Without -o the output takes the source's name with the ending .clk. The ellipse's 14 values
  // and the terminator make the 15 reported.
  EXPECT_EQ(compiled.out,
            "wrote station.clk (4357 bytes); the face description uses 15 of 501 values\n");
  const std::string clk = Read(dir_ / "station.clk");
  ASSERT_EQ(clk.size(), offsets::kMinimalFileSize);

  const Run decompiled = Tool("--decompile station.clk");
  EXPECT_EQ(decompiled.status, 0) << decompiled.err;
  EXPECT_NE(decompiled.out.find("ellipse -98,-98 98,98 pen 3 black\n"), std::string::npos)
      << decompiled.out;
  Write("again.txt", decompiled.out);
  const Run again = Tool("again.txt -o again.clk");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Read(dir_ / "again.clk"), clk);

  const Run toFile = Tool("--decompile station.clk -o station2.txt");
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_TRUE(toFile.out.empty());
  EXPECT_EQ(Read(dir_ / "station2.txt"), decompiled.out);
}

// Exit code 1 stands for input that cannot be used, as opposed to 2 for a wrong command line.
// Where an output file is looked for after a refusal, it must not have been created.
TEST_F(ClkcTool, BadInputExitsOneWithTheReason) {
  Write("bad.txt", "radius 100\nellipse -1,-1 1,1 pen thick\n");
  const Run badSource = Tool("bad.txt");
  EXPECT_EQ(badSource.status, 1);
  EXPECT_EQ(badSource.err, "bad.txt:2:23: expected a number after 'pen', found 'thick'\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.clk"));

  DesignFile cut;
  Bytes bytes = cut.Build();
  // The hand block starts at 3030: the index at 3018 takes 2 bytes, and the empty reserved object
  // and shapes list 10. Of its 1327 bytes just 970 are left here, so the loader has to refuse the
  // file.
  bytes.resize(4000);
  fixture::WriteFile(dir_ / "cut.clk", bytes);
  const Run badFile = Tool("--decompile cut.clk");
  EXPECT_EQ(badFile.status, 1);
  EXPECT_EQ(
      badFile.err.rfind("cut.clk: design file, offset 3030: expected 1327 bytes of hand block", 0),
      0u)
      << badFile.err;
  EXPECT_TRUE(badFile.out.empty());

  const Run missing = Tool("--decompile missing.clk");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read missing.clk"), std::string::npos) << missing.err;

  // Once read until memory ran out, or waited on for ever.
  std::filesystem::create_symlink("/dev/zero", dir_ / "zero.txt");
  ASSERT_EQ(::mkfifo((dir_ / "fifo.txt").c_str(), 0600), 0);
  Write("huge.txt", "radius 100\n");
  // One byte above the limit of 16 * 1024 * 1024 = 16777216. Extending the file saves writing that
  // much text, and the message must name the exact size.
  std::filesystem::resize_file(dir_ / "huge.txt", 16 * 1024 * 1024 + 1);
  const struct {
    const char* arguments;
    const char* message;
  } unreadable[] = {
      {"zero.txt -o zero.clk", "cannot read zero.txt: not a regular file"},
      {"fifo.txt -o fifo.clk", "cannot read fifo.txt: not a regular file"},
      {"--decompile fifo.txt", "cannot read fifo.txt: not a regular file"},
      {"huge.txt -o huge.clk",
       "cannot read huge.txt: 16777217 bytes, more than the 16777216 of a design source"},
  };
  // A design whose source would not compile for its length is refused
  // rather than written: absent strings are two bytes in the file and
  // several lines of text.
  {
    fixture::DesignFile big;
    // The Put functions append, so the object a new fixture already holds has to go first. The
    // list header is then written by hand, type word 50 with a count of 120, so that the large
    // string list is built once and appended 120 times.
    big.reservedObject.clear();
    fixture::PutU16(big.reservedObject, 50);
    fixture::PutI16(big.reservedObject, 120);
    fixture::PutI16(big.reservedObject, 10);
    fixture::PutI16(big.reservedObject, 5);
    const Bytes strings =
        StringListObject(std::vector<std::optional<std::string>>(kMaxListCount), 10, 5, 0);
    for (int i = 0; i < 120; ++i) fixture::PutBytes(big.reservedObject, strings);
    fixture::WriteFile(dir_ / "big.clk", big.Build());
    const Run run = Tool("--decompile big.clk -o big.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("more than the 16777216 a source may hold"), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "big.txt"));
  }
  for (const auto& c : unreadable) {
    SCOPED_TRACE(c.arguments);
    const Run run = Tool(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("horalux-clkc: ") + c.message + "\n");
  }

  // A warning goes to the error output like a mistake does, but the exit code stays 0.
  Write("warn.txt",
        "radius 100\nhand hour points 0,0 50,3\nhand minute points 0,0 80,0\n"
        "hand second points 0,0 90,0\n");
  const Run warned = Tool("warn.txt");
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err.rfind("warn.txt:2:22: warning: the tip of the hour hand", 0), 0u)
      << warned.err;
}

// The output is replaced as a whole: a link planted under the name it was
// once written through leads nowhere, and an output that is a link stays one.
TEST_F(ClkcTool, WritesNoFileThroughAPlantedLink) {
  Write("a.txt", "radius 100\n" + std::string(kHands));
  Write("victim", "not the compiler's");
  std::filesystem::create_symlink(dir_ / "victim", dir_ / "a.clk.clkc-new");
  // The link points to a file that does not exist yet. The tool must create that file and leave
  // the link in place.
  std::filesystem::create_symlink("real.clk", dir_ / "linked.clk");
  const Run run = Tool("a.txt -o linked.clk");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read(dir_ / "victim"), "not the compiler's");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "linked.clk"));
  EXPECT_EQ(Read(dir_ / "real.clk").size(), offsets::kMinimalFileSize);

  // This run writes a.clk, the name that the first link extends by `.clkc-new`. The design must
  // arrive in a.clk, and the file behind the link must keep its text.
  const Run plain = Tool("a.txt");
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(Read(dir_ / "victim"), "not the compiler's");
  EXPECT_EQ(Read(dir_ / "a.clk").size(), offsets::kMinimalFileSize);
}

// The cases are refused for the command line itself: b.txt does not even exist, yet the complaint
// is about the number of inputs. For a.clk the output name derived from the input would be the
// input itself.
TEST_F(ClkcTool, WrongUsageExitsTwoWithTheUsageLine) {
  Write("a.txt", "radius 100\n" + std::string(kHands));
  Write("a.clk", "not a design");
  const struct {
    const char* name;
    const char* arguments;
    const char* message;
  } cases[] = {
      {"no arguments", "", "no input file"},
      {"unknown option", "--frobnicate a.txt", "unknown option --frobnicate"},
      {"-o without a file", "a.txt -o", "-o wants the name of the file to write"},
      {"two inputs", "a.txt b.txt", "one input file only"},
      {"output over the source", "a.clk", "would replace the source"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Run run = Tool(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: horalux-clkc SOURCE [-o OUT.clk]"), std::string::npos)
        << run.err;
  }
  // The refused run must have left its input as it was.
  EXPECT_EQ(Read(dir_ / "a.clk"), "not a design");
}

}  // namespace
}  // namespace horalux

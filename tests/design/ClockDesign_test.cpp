/*
 * Checks how a clock design is read from bytes and written back. A DesignFile from the fixtures
 * holds a value for each part of the file; a test changes some of them, Build lays them out as
 * bytes, and LoadDesign or ReadDesign turns those into a ClockDesign or an error. Successful loads
 * are compared field by field or through StoreDesign, whose output has to equal the expected
 * bytes. Refused input goes through CountingReader, so that the number of reports can be checked
 * as well as the message. The tests on real files repeat this from disk, where a path that cannot
 * be read gives an error without an offset.
 */
#include "design/ClockDesign.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

#include "design/ObjectList.h"
#include "design/StringList.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace offsets = fixture::DesignFileOffsets;
using fixture::Bytes;
using fixture::DesignFile;
using fixture::NestedObjectLists;
using fixture::NoObject;
using fixture::ObjectListObject;
using fixture::R6;
using fixture::StringListObject;

// A directory of its own for each test, removed afterwards.
class DesignFileTest : public ::testing::Test {
 protected:
  // Has to stay above dir_: members are initialised in declaration order, and dir_ takes its value
  // from this one.
  fixture::TemporaryDirectory temporary_{"horalux-design"};
  std::filesystem::path dir_ = temporary_.path();
};

// Reads a design from bytes and counts how often the error operation ran.
class CountingReader final : public ObjectReader {
 public:
  // Uses the type table of design files, so type numbers resolve as they do for a design.
  explicit CountingReader(ByteSource& source) : ObjectReader(source, DesignStreamTypes()) {}
  int reports = 0;

 protected:
  // Counts the call and does nothing else. The error itself is read through Error(), so a test can
  // tell one failure reported twice from one reported once.
  void ReportError(const StreamError&) override { ++reports; }
};

// Gives empty bytes after a recorded failure instead of stopping, because the ASSERT macros work
// only in functions that return void. The message is evaluated only when the expectation fails, so
// error() is not touched on success.
Bytes Store(const ClockDesign& design) {
  auto stored = StoreDesign(design);
  EXPECT_TRUE(stored) << stored.error().Message();
  return stored ? std::move(stored).value() : Bytes();
}

// Returns null when the load fails, for the same reason as Store: the failure is recorded here but
// cannot end the test. Callers therefore follow it with ASSERT_NE before they dereference the
// result.
std::unique_ptr<ClockDesign> LoadOk(const Bytes& bytes) {
  LoadedDesign loaded = LoadDesign(bytes);
  EXPECT_TRUE(loaded) << loaded.error().Message();
  if (!loaded) return nullptr;
  EXPECT_NE(loaded.value(), nullptr);
  return std::move(loaded).value();
}

// Everything that Load sets, except the skipped bytes 8..11.
void ExpectSameDesign(const ClockDesign& a, const ClockDesign& b) {
  EXPECT_EQ(a.Radius(), b.Radius());
  EXPECT_EQ(a.FaceDescription(), b.FaceDescription());
  EXPECT_EQ(a.BackgroundIndex(), b.BackgroundIndex());
  // Compares only whether both designs have a reserved object, not what it holds. For the shapes
  // below it is likewise the count, limit and delta. Differences inside those objects show up when
  // the stored bytes are compared.
  EXPECT_EQ(a.ReservedObject() == nullptr, b.ReservedObject() == nullptr);
  EXPECT_EQ(a.Shapes().Count(), b.Shapes().Count());
  EXPECT_EQ(a.Shapes().Limit(), b.Shapes().Limit());
  EXPECT_EQ(a.Shapes().Delta(), b.Shapes().Delta());
  EXPECT_EQ(a.HandBlock(), b.HandBlock());
}

// Uses the fixture's unchanged values, which differ from field to field, so a field read from the
// wrong place gives a wrong number. The size check comes first because the offsets used in other
// tests rest on this layout.
TEST(ClockDesign, MinimalFileLoadsEveryField) {
  const DesignFile file;
  const Bytes bytes = file.Build();
  ASSERT_EQ(bytes.size(), offsets::kMinimalFileSize);
  const auto design = LoadOk(bytes);
  ASSERT_NE(design, nullptr);

  EXPECT_EQ(design->Radius().ToDouble(), 100.0);
  // These are bytes 8..11 of the file, kept raw in the order they are stored.
  EXPECT_EQ(design->ReservedReference(), (ReservedReferenceBytes{0xDE, 0xAD, 0xBE, 0xEF}));
  // Indexes 0 and 500 are the two ends of the description: 501 numbers of 6 bytes each, or 3006
  // bytes.
  EXPECT_EQ(design->FaceDescription()[0].ToDouble(), 999.0);
  EXPECT_EQ(design->FaceDescription()[1].ToDouble(), 0.25);
  EXPECT_EQ(design->FaceDescription()[500].ToDouble(), 125.0);
  EXPECT_EQ(design->BackgroundIndex(), 7);
  EXPECT_EQ(design->ReservedObject(), nullptr);
  EXPECT_EQ(design->Shapes().Count(), 0u);
  // Limit and delta are kept as stored even though the list is empty.
  EXPECT_EQ(design->Shapes().Limit(), 7);
  EXPECT_EQ(design->Shapes().Delta(), 3);

  const HandBlock& hands = design->HandBlock();
  // The length compared is that of the loaded block, so the fixture's block must be at least as
  // long.
  EXPECT_TRUE(std::equal(hands.Bytes().begin(), hands.Bytes().end(), file.handBlock.begin()));
  EXPECT_EQ(hands.PointCount(HandKind::Hour), 3);
  EXPECT_EQ(hands.PointCount(HandKind::Minute), 4);
  EXPECT_EQ(hands.PointCount(HandKind::Second), 2);
  // An outline starts with its point count, followed by x and y pairs: point i has x at 1 + 2i and
  // y at 2 + 2i. The tip is point 3, hence indexes 7 and 8.
  const HandOutline minute = hands.Outline(HandKind::Minute);
  EXPECT_EQ(minute[0].ToDouble(), 4.0);
  EXPECT_EQ(minute[1].ToDouble(), 0.0);   // point 0: x
  EXPECT_EQ(minute[2].ToDouble(), 4.0);   // point 0: y
  EXPECT_EQ(minute[7].ToDouble(), 80.0);  // point 3, the tip, on the axis
  EXPECT_EQ(minute[8].ToDouble(), 0.0);
  EXPECT_EQ(hands.Color(HandKind::Hour), 0x00112233u);
  EXPECT_EQ(hands.Color(HandKind::Minute), 0x00445566u);
  EXPECT_EQ(hands.Color(HandKind::Second), 0x000000FFu);
  EXPECT_EQ(hands.PivotX(HandKind::Hour).ToDouble(), 0.0);
  EXPECT_EQ(hands.PivotY(HandKind::Hour).ToDouble(), -1.5);
  EXPECT_EQ(hands.PivotX(HandKind::Minute).ToDouble(), 2.0);
  EXPECT_EQ(hands.PivotY(HandKind::Minute).ToDouble(), 0.25);
  EXPECT_EQ(hands.PivotX(HandKind::Second).ToDouble(), -3.0);
  EXPECT_EQ(hands.PivotY(HandKind::Second).ToDouble(), 12.0);
  EXPECT_TRUE(hands.SecondOnTop());
}

// A design whose variable parts are not at their minimal size: a string list with an absent string
// in the middle, and a shape list with two entries that hold no object. Both push the hand block
// further back, so tests using this file must ask HandBlockOffset() for its position.
DesignFile WithStringListReserved() {
  DesignFile file;
  file.reservedObject = StringListObject({"alpha", std::nullopt, "b"}, 5, 3, 1);
  file.shapes = ObjectListObject(2, 0, 0, {NoObject(), NoObject()});
  return file;
}

// Tries every length from 0 to one byte short of the whole file. This reaches cuts inside a type
// number, inside a list and between two parts, and each must give no design and exactly one
// report.
TEST(ClockDesign, CutAnywhereBeforeTheEndOfTheHandBlockFailsOnce) {
  const struct {
    const char* name;
    DesignFile file;
  } cases[] = {{"minimal", DesignFile()}, {"string list reserved", WithStringListReserved()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes whole = c.file.Build();
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      MemorySource source(std::span(whole.data(), cut));
      CountingReader reader(source);
      EXPECT_EQ(ReadDesign(reader), nullptr);
      EXPECT_EQ(reader.reports, 1);
      ASSERT_TRUE(reader.Error());
      ASSERT_TRUE(reader.Error()->offset);
      // The offset is where the failed read began, not where the bytes ran out, so it can lie
      // before the cut but never past it.
      EXPECT_LE(*reader.Error()->offset, cut);
      // Looks for the wording of a short read, as in "expected 2 bytes ..., 0 left". A cut must
      // not be mistaken for a bad value.
      EXPECT_NE(reader.Error()->what.find("left"), std::string::npos) << reader.Error()->what;
    }
  }
}

TEST(ClockDesign, StringListAsReservedObjectMovesTheHandBlock) {
  const DesignFile file = WithStringListReserved();
  const Bytes bytes = file.Build();
  // Confirms the premise of the test: were the hand block still at its minimal offset, a reader
  // using a fixed position would pass as well.
  ASSERT_GT(file.HandBlockOffset(), offsets::kMinimalHandBlock);
  const auto design = LoadOk(bytes);
  ASSERT_NE(design, nullptr);
  // The reserved object can be of several types, so the cast also checks that a string list was
  // built from the type number.
  const auto* strings = dynamic_cast<const StringList*>(design->ReservedObject());
  ASSERT_NE(strings, nullptr);
  ASSERT_EQ(strings->Count(), 3u);
  EXPECT_EQ(strings->Items()[0], "alpha");
  EXPECT_EQ(design->Shapes().Count(), 2u);
  EXPECT_TRUE(std::equal(design->HandBlock().Bytes().begin(), design->HandBlock().Bytes().end(),
                         file.handBlock.begin()));
  EXPECT_EQ(design->HandBlock().PointCount(HandKind::Minute), 4);
}

// The two files differ only in bytes 8..11. The loaded designs must agree in the compared fields,
// yet each must store its own four bytes again.
TEST(ClockDesign, IgnoredBytesChangeNothingAndAreStoredBack) {
  DesignFile first;
  DesignFile second;
  second.ignored = {0x00, 0x11, 0x00, 0xFF};
  const Bytes firstBytes = first.Build();
  const Bytes secondBytes = second.Build();
  const auto a = LoadOk(firstBytes);
  const auto b = LoadOk(secondBytes);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ExpectSameDesign(*a, *b);
  EXPECT_EQ(Store(*a), firstBytes);
  EXPECT_EQ(Store(*b), secondBytes);
}

// Reading stops at the end of the hand block. The extra bytes are not kept either, so storing the
// extended design gives the plain file.
TEST(ClockDesign, BytesAfterTheHandBlockChangeNothing) {
  const DesignFile plain;
  DesignFile extended;
  // Trailing bytes that would be a failure if anything read them.
  extended.trailing = {0x4D, 0x00, 0xFF, 0xFF, 0x01};
  const auto a = LoadOk(plain.Build());
  const auto b = LoadOk(extended.Build());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ExpectSameDesign(*a, *b);
  EXPECT_EQ(Store(*b), plain.Build());
}

// A design that was never loaded must still be storable, with the same size as a minimal file.
TEST(ClockDesign, FreshDesignStoresZerosInTheIgnoredBytes) {
  ClockDesign design;
  const Bytes bytes = Store(design);
  ASSERT_EQ(bytes.size(), offsets::kMinimalFileSize);
  // The type number 200 takes two bytes, low byte first.
  EXPECT_EQ(bytes[0], 200);
  EXPECT_EQ(bytes[1], 0);
  for (std::size_t i = offsets::kIgnored; i < offsets::kIgnored + 4; ++i) EXPECT_EQ(bytes[i], 0);
  design.SetReservedReference({1, 2, 3, 4});
  const Bytes changed = Store(design);
  EXPECT_EQ(changed[offsets::kIgnored], 1);
  EXPECT_EQ(changed[offsets::kIgnored + 3], 4);
}

// The cases pick content that a load and store could easily tidy up: limits below the count or
// negative, a zero whose other five bytes are not zero, empty entries in a list, and hand block
// bytes outside the outlines. Equality shows that raw values are kept, not just their meaning.
TEST(ClockDesign, StoreOfALoadedFileReproducesItByteForByte) {
  const struct {
    const char* name;
    std::function<void(DesignFile&)> change;
  } cases[] = {
      {"minimal", [](DesignFile&) {}},
      {"string list reserved, odd limits",
       [](DesignFile& f) {
         f.reservedObject = StringListObject({"alpha", std::nullopt, "b"}, -3, 0, 2);
         f.shapes = ObjectListObject(0, 32767, -1);
       }},
      {"object list reserved with nested lists",
       [](DesignFile& f) {
         // The count of 3 has to match the three entries given. The last entry is itself an empty
         // list, so storing has to recurse.
         f.reservedObject = ObjectListObject(
             3, 1, 1, {StringListObject({"x"}, 1, 1, 0), NoObject(), ObjectListObject(0, 2, 2)});
       }},
      {"zero with other bytes in the description",
       [](DesignFile& f) { f.faceDescription[5] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05}; }},
      {"shapes holding none twice",
       [](DesignFile& f) {
         f.shapes = ObjectListObject(2, 1, 0, {NoObject(), NoObject()});
       }},
      {"second hand under, reserved hand bytes all ones",
       [](DesignFile& f) {
         f.handBlock[offsets::kSecondOnTop] = 0;
         // Fills the bytes in front of the hour outline, which no outline covers.
         for (std::size_t i = 0; i < offsets::kHourOutline; ++i) f.handBlock[i] = 0xFF;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DesignFile file;
    c.change(file);
    const Bytes bytes = file.Build();
    const auto design = LoadOk(bytes);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(Store(*design), bytes);
  }
}

// Values just inside the limits. A point count is stored as a real and rounded before the range
// check, with halves going to the even neighbour: 30.5 becomes 30 and passes, while 31.5 becomes
// 32 and is refused in the malformed cases. In the same way 1.5 gives 2 but 0.5 gives 0.
TEST(ClockDesign, AcceptsValuesAtTheEdges) {
  const struct {
    const char* name;
    std::function<void(DesignFile&)> change;
  } cases[] = {
      {"background index 0", [](DesignFile& f) { f.backgroundIndex = 0; }},
      {"background index 47", [](DesignFile& f) { f.backgroundIndex = 47; }},
      {"smallest radius", [](DesignFile& f) { f.radius = {0x01, 0, 0, 0, 0, 0}; }},
      {"hand count 30.5 rounds to 30",
       [](DesignFile& f) { fixture::SetHandCount(f.handBlock, offsets::kHourOutline, 30.5); }},
      {"hand count 0.75 rounds to 1",
       [](DesignFile& f) { fixture::SetHandCount(f.handBlock, offsets::kSecondOutline, 0.75); }},
      {"hand count 1.5 rounds to 2",
       [](DesignFile& f) { fixture::SetHandCount(f.handBlock, offsets::kMinuteOutline, 1.5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DesignFile file;
    c.change(file);
    EXPECT_NE(LoadOk(file.Build()), nullptr);
  }
}

// One way to spoil a minimal file and the error it must give. The change is applied before the
// bytes are built and the cut made afterwards, so keep counts bytes of the changed file.
struct MalformedCase {
  const char* name;
  std::function<void(DesignFile&)> change;
  std::optional<std::size_t> keep;  // bytes of the file kept; all when none
  // Where the refused value or the short read starts, counted from the beginning of the file.
  std::uint64_t offset;
  // The message without its "design file, offset N: " prefix, which the test adds.
  std::string what;
};

// Takes a double, since the file holds the count as a real and the fractional cases depend on the
// reader rounding it.
void SetHourCount(DesignFile& f, double n) {
  fixture::SetHandCount(f.handBlock, offsets::kHourOutline, n);
}
void SetMinuteCount(DesignFile& f, double n) {
  fixture::SetHandCount(f.handBlock, offsets::kMinuteOutline, n);
}
void SetSecondCount(DesignFile& f, double n) {
  fixture::SetHandCount(f.handBlock, offsets::kSecondOutline, n);
}

// Offsets point to the start of the item at fault. For example, the truncated description starts
// at 8 and needs 4 ignored bytes, 3006 of description and 2 of index, 3012 in all; of the 100
// bytes kept, 92 are left. The huge string leaves 1335 bytes, which are the 8 of the empty shape
// list and the 1327 of the hand block. In the nested case each list header takes 8 bytes, hence 15
// * 8.
TEST(ClockDesign, RefusesMalformedFilesWithTheOffset) {
  const auto same = [](DesignFile&) {};
  const std::optional<std::size_t> all;  // the whole file
  // Valid only while the reserved object and the shapes have their minimal size, so only cases
  // that leave both alone use it.
  const std::size_t hands = offsets::kMinimalHandBlock;
  const MalformedCase cases[] = {
      {"empty-file", same, 0, 0, "expected 2 bytes of stream object type, 0 left"},
      {"truncated-hand-block", same, offsets::kMinimalFileSize - 7, hands,
       "expected 1327 bytes of hand block, 1320 left"},
      {"truncated-description", same, 100, 8,
       "expected 3012 bytes of face description and background index, 92 left"},
      {"unknown-type", [](DesignFile& f) { f.typeNumber = 77; }, all, 0,
       "unknown stream object type 77"},
      {"unknown-nested-type",
       [](DesignFile& f) {
         f.reservedObject = Bytes{77, 0};
       },
       all, offsets::kReservedObject, "unknown stream object type 77"},
      {"negative-count", [](DesignFile& f) { f.shapes = ObjectListObject(-4, 7, 3); }, all,
       offsets::kMinimalShapes + 2, "object list count -4 is negative"},
      {"count-beyond-16380", [](DesignFile& f) { f.shapes = ObjectListObject(16381, 7, 3); }, all,
       offsets::kMinimalShapes + 2, "object list count 16381 is beyond 16380"},
      // The design is the first level, so the list at index 15 would be the
      // seventeenth.
      {"nested-lists-too-deep", [](DesignFile& f) { f.reservedObject = NestedObjectLists(40); },
       all, offsets::kReservedObject + 15 * 8, "stream objects nested deeper than 16 levels"},
      {"huge-string-length",
       [](DesignFile& f) { f.reservedObject = Bytes{101, 0, 1, 0, 1, 0, 1, 0, 0xFF, 0xFF}; }, all,
       offsets::kReservedObject + 10,
       "expected 65535 bytes of string 0 of the string list, 1335 left"},
      {"zero-radius", [](DesignFile& f) { f.radius = R6(0.0); }, all, 2,
       "radius 0 is not positive"},
      {"zero-radius-with-other-bytes",
       [](DesignFile& f) { f.radius = Real6Bytes{0, 1, 2, 3, 4, 5}; }, all, 2,
       "radius 0 is not positive"},
      {"negative-radius", [](DesignFile& f) { f.radius = R6(-5.0); }, all, 2,
       "radius -5 is not positive"},
      {"background-index-48", [](DesignFile& f) { f.backgroundIndex = 48; }, all,
       offsets::kBackgroundIndex, "background index 48 is outside 0..47"},
      {"background-index-minus-1", [](DesignFile& f) { f.backgroundIndex = -1; }, all,
       offsets::kBackgroundIndex, "background index -1 is outside 0..47"},
      {"hand-count-31", [](DesignFile& f) { SetHourCount(f, 31.0); }, all,
       hands + offsets::kHourOutline, "hour hand point count 31 is outside 1..30"},
      {"hand-count-31.5-rounds-to-32", [](DesignFile& f) { SetHourCount(f, 31.5); }, all,
       hands + offsets::kHourOutline, "hour hand point count 32 is outside 1..30"},
      {"hand-count-0", [](DesignFile& f) { SetMinuteCount(f, 0.0); }, all,
       hands + offsets::kMinuteOutline, "minute hand point count 0 is outside 1..30"},
      {"hand-count-0.5-rounds-to-0", [](DesignFile& f) { SetSecondCount(f, 0.5); }, all,
       hands + offsets::kSecondOutline, "second hand point count 0 is outside 1..30"},
      {"hand-count-negative", [](DesignFile& f) { SetSecondCount(f, -3.0); }, all,
       hands + offsets::kSecondOutline, "second hand point count -3 is outside 1..30"},
      {"leading-type-0", [](DesignFile& f) { f.typeNumber = 0; }, all, 0,
       "expected a clock design (type 200), found no object (type 0)"},
      {"leading-type-50", [](DesignFile& f) { f.typeNumber = 50; }, all, 0,
       "expected a clock design (type 200), found an object list (type 50)"},
      {"leading-type-101", [](DesignFile& f) { f.typeNumber = 101; }, all, 0,
       "expected a clock design (type 200), found a string list (type 101)"},
      {"reserved-object-is-design", [](DesignFile& f) { f.reservedObject = DesignFile().Build(); },
       all, offsets::kReservedObject, "the reserved object is itself a clock design (type 200)"},
      {"shapes-missing", [](DesignFile& f) { f.shapes = NoObject(); }, all, offsets::kMinimalShapes,
       "expected an object list of face shapes (type 50), found no object (type 0)"},
      {"shapes-string-list", [](DesignFile& f) { f.shapes = StringListObject({}, 1, 1, 0); }, all,
       offsets::kMinimalShapes,
       "expected an object list of face shapes (type 50), found a string list (type 101)"},
      {"shapes-unknown-type",
       [](DesignFile& f) {
         // Type 77 again, low byte first, this time where the shape list is expected.
         f.shapes = Bytes{0x4D, 0x00};
       },
       all, offsets::kMinimalShapes, "unknown stream object type 77"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    DesignFile file;
    c.change(file);
    Bytes bytes = file.Build();
    if (c.keep) bytes.resize(*c.keep);
    // Goes through the reader first, because only this way can the reports be counted.
    MemorySource source(bytes);
    CountingReader reader(source);
    EXPECT_EQ(ReadDesign(reader), nullptr);
    EXPECT_EQ(reader.reports, 1);
    ASSERT_TRUE(reader.Error());
    EXPECT_EQ(reader.Error()->Message(),
              "design file, offset " + std::to_string(c.offset) + ": " + c.what);

    // LoadDesign must return the very error the reader recorded, so both ways in agree on text and
    // offset.
    const LoadedDesign loaded = LoadDesign(bytes);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), *reader.Error());
  }
}

// Replaces all permission bits with read-only ones, so an attempt to open the file for writing
// would be refused.
TEST_F(DesignFileTest, WriteProtectedFileLoads) {
  const std::filesystem::path path = dir_ / "locked.clk";
  const Bytes bytes = DesignFile().Build();
  fixture::WriteFile(path, bytes);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  // Run as an ordinary user this proves the file is opened read-only; the
  // superuser may open it for writing anyway, and then it proves only that
  // the load works.
  const LoadedDesign loaded = LoadDesignFile(path);
  ASSERT_TRUE(loaded) << loaded.error().Message();
  ASSERT_NE(loaded.value(), nullptr);
  EXPECT_EQ(Store(*loaded.value()), bytes);
}

// No byte was read, so there is no position to give, and the message starts with "design file: "
// instead of "design file, offset N: ".
TEST_F(DesignFileTest, FileThatCannotBeReadIsAnErrorWithoutOffset) {
  const struct {
    const char* name;
    std::filesystem::path path;
    std::string what;
  } cases[] = {
      {"missing", dir_ / "none.clk",
       "cannot open " + (dir_ / "none.clk").string() + ": no such file"},
      {"directory", dir_, dir_.string() + " is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedDesign loaded = LoadDesignFile(c.path);
    ASSERT_FALSE(loaded);
    EXPECT_FALSE(loaded.error().offset);
    EXPECT_EQ(loaded.error().Message(), "design file: " + c.what);
  }
}

// Combines a moved hand block with trailing bytes, then compares the load from disk with the load
// from memory.
TEST_F(DesignFileTest, FileLoadsLikeItsBytes) {
  const std::filesystem::path path = dir_ / "reserved.clk";
  DesignFile file = WithStringListReserved();
  file.trailing = {1, 2, 3};
  fixture::WriteFile(path, file.Build());
  const LoadedDesign fromFile = LoadDesignFile(path);
  ASSERT_TRUE(fromFile) << fromFile.error().Message();
  const auto fromBytes = LoadOk(file.Build());
  ASSERT_NE(fromFile.value(), nullptr);
  ASSERT_NE(fromBytes, nullptr);
  ExpectSameDesign(*fromFile.value(), *fromBytes);

  Bytes cut = file.Build();
  // Removes the 3 trailing bytes and 1 byte of the hand block, which leaves 1326 of 1327. Dropping
  // only the trailing bytes would still give a complete design.
  cut.resize(cut.size() - 3 - 1);
  fixture::WriteFile(path, cut);
  const LoadedDesign truncated = LoadDesignFile(path);
  ASSERT_FALSE(truncated);
  EXPECT_EQ(truncated.error().Message(), "design file, offset " +
                                             std::to_string(file.HandBlockOffset()) +
                                             ": expected 1327 bytes of hand block, 1326 left");
}

}  // namespace
}  // namespace horalux

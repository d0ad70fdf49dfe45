/*
 * Checks the string table by calling LoadString with an id and a limit and comparing the result
 * with literals kept here. The ids fall into three groups, messages and captions, built-in clock
 * names from 32 to 86, and titles from 128 to 132, and the ids between them must give an empty
 * string. Most calls pass a limit too large to cut anything, so that wording is tested apart from
 * truncation, which the last test covers.
 */
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace horalux {
namespace {

// Longer than any text in the table: nothing is cut.
constexpr int kNoLimit = 1000;

struct TextCase {
  int named;  // the constant callers use
  int id;     // the number the text belongs to
  const char* text;
};

TEST(StringTable, EveryMessageCaptionAndTitleIsExact) {
  const TextCase cases[] = {
      {IDS_MISSING_CLOCK_FILE, 4,
       "Missing clock file. See the 'Clock Files' section in the Help file."},
      {IDS_CORRECTION_SET, 5,
       " Time correction has been set to compensate for the time error since last setting."},
      {IDS_SET_AGAIN, 6,
       "Set the clock again, between 1 and 28 days from now. Then, it will keep time more "
       "accurately."},
      {IDS_INVALID_CLOCK_FILE, 7, "Not a valid clock file - please try again."},
      {IDS_CAPTION_ERROR, 8, "ERROR"},
      {IDS_DAYS_ELAPSED, 9, "Days elapsed since last setting:"},
      {IDS_CAPTION_WARNING, 12, "WARNING"},
      {IDS_EMPTY_QUEUE, 13,
       "The clock queue file, horalux.que, must have at least one clock name in it."},
      {IDS_INVALID_HOUR, 16, "Invalid hour - please try again."},
      {IDS_INVALID_MINUTES, 17, "Invalid minutes - please try again."},
      {IDS_INVALID_SECONDS, 18, "Invalid seconds - please try again."},
      {IDS_INVALID_BEEPS, 19, "Invalid beeps - please try again."},
      {IDS_INVALID_INTERVAL, 20, "Invalid interval - please try again."},
      {IDS_INVALID_DELAY, 21, "Invalid delay - please try again."},
      {IDS_INVALID_CHANGE_TIME, 22, "Invalid change time - please try again."},
      {IDS_TITLE, 128, "HORALUX"},
      {IDS_TITLE_CLOCK, 129, "HORALUX   Clock"},
      {IDS_CAPTION_CLOCK, 131, "Clock"},
  };
  for (const TextCase& c : cases) {
    // If a constant and its text were renumbered together, the text check alone would still pass,
    // so the number is compared too.
    EXPECT_EQ(c.named, c.id);
    EXPECT_EQ(LoadString(c.id, kNoLimit), c.text) << "string " << c.id;
  }
}

TEST(StringTable, TitlesFitTheirStartupBuffers) {
  // The five titles are loaded at start with a limit of 30.
  for (int id = 128; id <= 132; ++id) {
    // Strictly less, because the terminator takes one place: with a limit of 30 the longest title
    // that fits has 29 characters.
    EXPECT_LT(LoadString(id, kNoLimit).size(), static_cast<std::size_t>(kTitleLimit))
        << "string " << id;
  }
  EXPECT_EQ(LoadString(IDS_TITLE_CLOCK, kTitleLimit), "HORALUX   Clock");
}

TEST(StringTable, BuiltInClockNamesAreFiftyFiveSafeDistinctNames) {
  std::set<std::string> names;
  for (int id = 32; id <= 86; ++id) {
    const std::string name = LoadString(id, kMessageLimit);
    // An empty name would pass the length and character checks below, so a gap in the ids ends the
    // test here.
    ASSERT_FALSE(name.empty()) << "no name at " << id;
    EXPECT_LE(name.size(), 8u) << name;
    for (char c : name) {
      // The cast matters where char is signed: a negative value other than EOF is undefined for
      // islower and isdigit.
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) ||
                  std::isdigit(static_cast<unsigned char>(c)))
          << "'" << name << "' at " << id << " is not lower-case letters and digits";
    }
    EXPECT_TRUE(names.insert(name).second) << "'" << name << "' appears twice";
  }
  // Both ends of the range count: 86 - 32 + 1 = 55.
  EXPECT_EQ(names.size(), 55u);
  EXPECT_EQ(IDS_FIRST_CLOCK_NAME, 32);
  EXPECT_EQ(IDS_LAST_CLOCK_NAME, 86);
  EXPECT_EQ(BUILTIN_CLOCK_COUNT, 55);
  EXPECT_TRUE(names.count("default"));
  EXPECT_EQ(LoadString(31, kNoLimit), "");
  EXPECT_EQ(LoadString(87, kNoLimit), "");
}

TEST(StringTable, IdsWithoutAStringGiveNothing) {
  for (int id : {-1, 0, 1, 3, 10, 11, 14, 15, 23, 31, 87, 127, 133, 1000}) {
    EXPECT_EQ(LoadString(id, kNoLimit), "") << "string " << id;
  }
}

TEST(StringTable, LimitCountsTheTerminator) {
  const std::string full = LoadString(IDS_INVALID_HOUR, kNoLimit);
  // The limits below are worked out from this text's 32 characters: 33 returns it whole, 32 drops
  // the final full stop, and 8 leaves the seven letters of "Invalid".
  ASSERT_EQ(full, "Invalid hour - please try again.");
  const int size = static_cast<int>(full.size());
  struct LimitCase {
    const char* name;
    int limit;
    std::string expected;
  };
  const LimitCase cases[] = {
      {"room for all and the terminator", size + 1, full},
      {"one short: the last character goes", size, full.substr(0, full.size() - 1)},
      {"small buffer", 8, "Invalid"},
      {"room for the terminator only", 1, ""},
      {"no buffer", 0, ""},
      {"negative limit", -5, ""},
  };
  for (const LimitCase& c : cases) {
    EXPECT_EQ(LoadString(IDS_INVALID_HOUR, c.limit), c.expected) << c.name;
  }
  // The leading space of string 5 is part of the text and counts.
  EXPECT_EQ(LoadString(IDS_CORRECTION_SET, 6), " Time");
}

}  // namespace
}  // namespace horalux

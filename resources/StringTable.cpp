/*
 * Keeps all texts in one constant array ordered by id and finds them by binary search. The order
 * is checked while compiling, so a misplaced entry stops the build instead of making lookups fail
 * at run time. A lookup returns its own copy of the text, cut to the room the caller states.
 */
#include "resources/StringTable.h"

#include <algorithm>
#include <string_view>

namespace horalux {
namespace {

// The view does not own its text; it points into string literals, which last as long as the
// program.
struct StringEntry {
  int id;
  std::string_view text;
};

// Sorted by id, so that a lookup can search it.
constexpr StringEntry kStrings[] = {
    {IDS_MISSING_CLOCK_FILE, "Missing clock file. See the 'Clock Files' section in the Help file."},
    {IDS_CORRECTION_SET,
     " Time correction has been set to compensate for the time error since last setting."},
    {IDS_SET_AGAIN,
     "Set the clock again, between 1 and 28 days from now. Then, it will keep time more "
     "accurately."},
    {IDS_INVALID_CLOCK_FILE, "Not a valid clock file - please try again."},
    {IDS_CAPTION_ERROR, "ERROR"},
    {IDS_DAYS_ELAPSED, "Days elapsed since last setting:"},
    {IDS_CAPTION_WARNING, "WARNING"},
    {IDS_EMPTY_QUEUE,
     "The clock queue file, horalux.que, must have at least one clock name in it."},
    {IDS_INVALID_HOUR, "Invalid hour - please try again."},
    {IDS_INVALID_MINUTES, "Invalid minutes - please try again."},
    {IDS_INVALID_SECONDS, "Invalid seconds - please try again."},
    {IDS_INVALID_BEEPS, "Invalid beeps - please try again."},
    {IDS_INVALID_INTERVAL, "Invalid interval - please try again."},
    {IDS_INVALID_DELAY, "Invalid delay - please try again."},
    {IDS_INVALID_CHANGE_TIME, "Invalid change time - please try again."},

    // The built-in clocks: names of designs, safe as file names on every
    // system (lower case letters only, at most eight characters).
    {32, "default"},
    {33, "station"},
    {34, "railway"},
    {35, "minimal"},
    {36, "midnight"},
    {37, "skeleton"},
    {38, "nursery"},
    {39, "contrast"},
    {40, "marine"},
    {41, "bauhaus"},
    {42, "pilot"},
    {43, "regency"},
    {44, "kitchen"},
    {45, "school"},
    {46, "tower"},
    {47, "compass"},
    {48, "sunburst"},
    {49, "deco"},
    {50, "roman"},
    {51, "arabic"},
    {52, "quartz"},
    {53, "pocket"},
    {54, "lantern"},
    {55, "harbour"},
    {56, "orchard"},
    {57, "meadow"},
    {58, "autumn"},
    {59, "winter"},
    {60, "spring"},
    {61, "summer"},
    {62, "ocean"},
    {63, "ember"},
    {64, "copper"},
    {65, "ivory"},
    {66, "onyx"},
    {67, "slate"},
    {68, "cobalt"},
    {69, "crimson"},
    {70, "emerald"},
    {71, "amber"},
    {72, "aurora"},
    {73, "comet"},
    {74, "galaxy"},
    {75, "zenith"},
    {76, "radar"},
    {77, "target"},
    {78, "pendulum"},
    {79, "cuckoo"},
    {80, "sundial"},
    {81, "abacus"},
    {82, "mosaic"},
    {83, "ripple"},
    {84, "starlit"},
    {85, "atlas"},
    {86, "beacon"},

    // Titles. The two spares are loaded with the others at start but never
    // shown; they hold short descriptions so that nothing in the table is
    // blank.
    {IDS_TITLE, "HORALUX"},
    {IDS_TITLE_CLOCK, "HORALUX   Clock"},
    {IDS_TITLE_SPARE1, "HORALUX Alarm"},
    {IDS_CAPTION_CLOCK, "Clock"},
    {IDS_TITLE_SPARE2, "HORALUX Saver"},
};

// Compares each id with the one before it. Using >= also rejects equal ids: 7, 8, 8 fails at the
// third entry. Gaps are allowed, so 9 may be followed by 12.
constexpr bool IsSortedById() {
  for (std::size_t i = 1; i < std::size(kStrings); ++i) {
    if (kStrings[i - 1].id >= kStrings[i].id) return false;
  }
  return true;
}
static_assert(IsSortedById(), "the string table must be sorted by id without duplicates");

}  // namespace

std::string LoadString(int id, int limit) {
  // This also keeps limit - 1 from going negative, which would turn into a huge size below and
  // switch off the cut.
  if (limit <= 1) return {};
  // Finds the first entry whose id is not below the wanted one. For id 10 that is the entry with
  // id 12, so a hit still has to be confirmed.
  const auto* entry =
      std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                       [](const StringEntry& e, int wanted) { return e.id < wanted; });
  // The end test must come first: an id above the last one, such as 133, gives the end position,
  // which has no entry to read.
  if (entry == std::end(kStrings) || entry->id != id) return {};
  const auto room = static_cast<std::size_t>(limit - 1);
  // substr stops at the end of a shorter text. With limit 4, "Clock" becomes "Clo"; with limit 30
  // it stays whole.
  return std::string(entry->text.substr(0, room));
}

}  // namespace horalux

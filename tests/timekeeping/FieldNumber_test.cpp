#include "timekeeping/FieldNumber.h"

#include <gtest/gtest.h>

#include <optional>

namespace horalux {
namespace {

TEST(FieldNumber, ReadsAnOptionallySignedIntegerAfterLeadingSpacesOnly) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::int32_t> value;  // in the range -100..100
  } cases[] = {
      {"digits", "7", 7},
      {"leading spaces", "   7", 7},
      {"plus sign", "+7", 7},
      {"minus sign", "-7", -7},
      {"minus zero", "-0", 0},
      {"leading zeros", "0007", 7},
      {"trailing space", "7 ", std::nullopt},
      {"empty", "", std::nullopt},
      {"spaces only", "   ", std::nullopt},
      {"sign only", "-", std::nullopt},
      {"space after the sign", "- 7", std::nullopt},
      {"letter after digits", "1a", std::nullopt},
      {"letter", "a", std::nullopt},
      {"tab before", "\t7", std::nullopt},
      {"two signs", "+-7", std::nullopt},
      {"decimal point", "7.0", std::nullopt},
      {"above the range", "101", std::nullopt},
      {"below the range", "-101", std::nullopt},
      {"far beyond any 64-bit value", "99999999999999999999999", std::nullopt},
      {"far below", "-99999999999999999999999", std::nullopt},
      {"the bounds", "100", 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFieldNumber(c.text, -100, 100), c.value) << c.name;
  }
}

}  // namespace
}  // namespace horalux

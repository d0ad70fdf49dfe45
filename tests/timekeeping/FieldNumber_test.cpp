/*
 * Runs ParseFieldNumber over a table of texts and compares each result with the number expected,
 * where an empty optional means that the text is refused.
 */
#include "timekeeping/FieldNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace horalux {
namespace {

TEST(ParseFieldNumber, TheRulesOfTheFields) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::int32_t> number;
  };
  // Leading spaces and one sign are accepted, but a space after the digits or between sign and
  // digits is not; 2147483647 passes, while 2147483648, one more, is refused.
  const Case cases[] = {
      {"digits", "42", 42},
      {"zero", "0", 0},
      {"leading zeros", "00007", 7},
      {"leading spaces", "  7", 7},
      {"plus sign", "+5", 5},
      {"minus sign", "-1", -1},
      {"spaces before the sign", " -12", -12},
      {"trailing space", "7 ", std::nullopt},
      {"empty", "", std::nullopt},
      {"spaces only", "   ", std::nullopt},
      {"sign alone", "-", std::nullopt},
      {"space between sign and digits", "- 1", std::nullopt},
      {"letter after digits", "1a", std::nullopt},
      {"tab before digits", "\t7", std::nullopt},
      {"two signs", "+-1", std::nullopt},
      {"decimal point", "1.5", std::nullopt},
      {"largest 32-bit", "2147483647", 2147483647},
      {"smallest 32-bit", "-2147483648", INT32_MIN},
      {"too large for 32 bits", "2147483648", std::nullopt},
      {"far too large", "99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    // The quotes around the text make leading and trailing spaces visible in a failure.
    EXPECT_EQ(ParseFieldNumber(c.text), c.number) << c.name << ": \"" << c.text << '"';
  }
}

}  // namespace
}  // namespace horalux

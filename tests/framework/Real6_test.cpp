/*
 * Checks how a double is stored in six bytes and read back. The first byte is the binary exponent
 * plus 129, with zero standing for the value zero; the other five hold 39 fraction bits, low byte
 * first, under a sign in the top bit of the last. Tables compare bytes through EncodeOk, while
 * tests that inspect the result or its error call Encode directly.
 */
#include "framework/Real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace horalux {
namespace {

Result<Real6, Real6Error> Encode(double value) { return Real6::FromDouble(value); }

// A refused value is recorded as a failure without ending the test, so a case that expects six
// zero bytes cannot pass by way of the fallback.
Real6Bytes EncodeOk(double value) {
  const auto encoded = Encode(value);
  EXPECT_TRUE(encoded) << value;
  return encoded ? encoded->Bytes() : Real6Bytes{};
}

struct ExactCase {
  const char* name;
  double value;
  Real6Bytes bytes;
};

// Values that a Real6 holds exactly, in both directions.
TEST(Real6, ExactValuesEncodeAndDecode) {
  // 999 is 1.951171875 x 2^9, so its exponent byte is 9 + 129 = 138, or 0x8A, and its fraction
  // begins 0x79, 0xC0.
  const ExactCase cases[] = {
      {"one", 1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"minus one", -1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {"half", 0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"999, the end of a face description", 999.0, {0x8A, 0x00, 0x00, 0x00, 0xC0, 0x79}},
      {"zero", 0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"smallest, 2^-128", std::ldexp(1.0, -128), {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"largest",
       std::ldexp(2.0 - std::ldexp(1.0, -39), 126),
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"last fraction bit", 1.0 + std::ldexp(1.0, -39), {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},
      {"minus three quarters", -0.75, {0x80, 0x00, 0x00, 0x00, 0x00, 0xC0}},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeOk(c.value), c.bytes);
    EXPECT_EQ(Real6(c.bytes).ToDouble(), c.value);
  }
}

// A double has 52 fraction bits and a wider exponent range, so decoding is exact and encoding has
// nothing to round.
TEST(Real6, AnyPatternWithAnExponentDecodesAndStoresBackUnchanged) {
  std::mt19937_64 random(0x484F52414C5558);  // fixed, so a failure repeats
  std::uniform_int_distribution<int> byte(0, 255);
  // Zero is left out because such a pattern decodes to 0.0, which encodes as six zero bytes
  // whatever the others held.
  std::uniform_int_distribution<int> exponent(1, 255);
  for (int i = 0; i < 200'000; ++i) {
    Real6Bytes bytes;
    bytes[0] = static_cast<std::uint8_t>(exponent(random));
    for (std::size_t k = 1; k < bytes.size(); ++k) {
      bytes[k] = static_cast<std::uint8_t>(byte(random));
    }
    const double value = Real6(bytes).ToDouble();
    ASSERT_TRUE(std::isfinite(value));
    const auto encoded = Encode(value);
    ASSERT_TRUE(encoded);
    ASSERT_EQ(encoded->Bytes(), bytes) << "pattern " << i;
  }
}

TEST(Real6, ZeroExponentMeansZeroAndKeepsItsBytes) {
  const Real6Bytes dirty = {0x00, 0x12, 0x34, 0x56, 0x78, 0x9A};
  const Real6 zero(dirty);
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(zero.ToDouble(), 0.0);
  EXPECT_EQ(zero.Bytes(), dirty);
  EXPECT_NE(zero, Real6()) << "a zero with other bytes must store differently";
  EXPECT_EQ(EncodeOk(-0.0), Real6Bytes{}) << "negative zero stores as six zero bytes";
}

struct RoundingCase {
  const char* name;
  double value;
  Real6Bytes bytes;
};

// The 39-bit fraction keeps bits down to 2^-39 for values in [1, 2); 2^-40
// is half of the last bit.
TEST(Real6, RoundsToNearestWithHalvesAwayFromZero) {
  const double half = std::ldexp(1.0, -40);
  // The spacing of doubles in [1, 2), so adding or subtracting it gives the nearest neighbours of
  // the tie.
  const double tiny = std::ldexp(1.0, -52);
  // Counted in last bits, 1 + 5 * half has the fraction 2.5 and stores 3, where rounding to even
  // would give 2. For 2 - half the fraction 2^39 - 0.5 rounds to 2^39, which no longer fits, so it
  // becomes zero and the exponent goes from 0x81 to 0x82.
  const RoundingCase cases[] = {
      {"exact half rounds up", 1.0 + half, {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},
      {"negative exact half rounds away from zero",
       -(1.0 + half),
       {0x81, 0x01, 0x00, 0x00, 0x00, 0x80}},
      {"half above an odd fraction rounds up",
       1.0 + 3 * half,
       {0x81, 0x02, 0x00, 0x00, 0x00, 0x00}},
      {"half above an even fraction still rounds up, not to even",
       1.0 + 5 * half,
       {0x81, 0x03, 0x00, 0x00, 0x00, 0x00}},
      {"just below half rounds down", 1.0 + half - tiny, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"negative just below half rounds towards zero",
       -(1.0 + half - tiny),
       {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {"just above half rounds up", 1.0 + half + tiny, {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},
      {"carry out of the fraction raises the exponent",
       2.0 - half,
       {0x82, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"negative carry raises the exponent too",
       -(2.0 - half),
       {0x82, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {"one tenth", 0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
  };
  for (const RoundingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeOk(c.value), c.bytes);
  }
}

TEST(Real6, TooSmallForExponentOneStoresAsZero) {
  const double smallest = std::ldexp(1.0, -128);
  // The range is judged after rounding. Seen with exponent 0, smallest * (1 - 2^-42) has the
  // fraction 2^39 - 0.25, which carries into exponent 1 and survives; with 2^-39 the fraction is
  // exactly 2^39 - 2, nothing carries, and the result is zero without a sign.
  const RoundingCase cases[] = {
      {"half the smallest", std::ldexp(1.0, -129), {}},
      {"just below the smallest, rounding short of it",
       smallest * (1.0 - std::ldexp(1.0, -39)),
       {}},
      {"negative, far below", -std::ldexp(1.0, -200), {}},
      {"subnormal double", std::numeric_limits<double>::denorm_min(), {}},
      {"rounding carries up to the smallest",
       smallest * (1.0 - std::ldexp(1.0, -42)),
       {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const RoundingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeOk(c.value), c.bytes);
  }
}

struct ErrorCase {
  const char* name;
  double value;
  Real6Error error;
};

TEST(Real6, TooLargeOrNotFiniteIsAnError) {
  // The top exponent byte, 255, means 2^126. (2 - 2^-41) * 2^126 starts there, but its fraction
  // rounds up and carries to 256, so it overflows too.
  const ErrorCase cases[] = {
      {"2^127, exponent 256", std::ldexp(1.0, 127), Real6Error::Overflow},
      {"negative 2^127", -std::ldexp(1.0, 127), Real6Error::Overflow},
      {"rounds up past the largest", std::ldexp(2.0 - std::ldexp(1.0, -41), 126),
       Real6Error::Overflow},
      {"largest double", std::numeric_limits<double>::max(), Real6Error::Overflow},
      {"infinity", std::numeric_limits<double>::infinity(), Real6Error::NotFinite},
      {"negative infinity", -std::numeric_limits<double>::infinity(), Real6Error::NotFinite},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), Real6Error::NotFinite},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto encoded = Encode(c.value);
    ASSERT_FALSE(encoded);
    EXPECT_EQ(encoded.error(), c.error);
    EXPECT_FALSE(Real6ErrorText(c.error).empty());
  }
}

}  // namespace
}  // namespace horalux

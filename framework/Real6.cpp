#include "framework/Real6.h"

#include <bit>

namespace horalux {

namespace {

// A double is a sign bit, an 11-bit exponent with a bias of 1023 and 52
// fraction bits. A Real6 has the same shape with a 39-bit fraction and an
// 8-bit exponent biased by 129, so the two convert by moving bit fields.
constexpr int kDoubleFractionBits = 52;
constexpr int kDoubleBias = 1023;
constexpr std::uint64_t kDoubleExponentMask = 0x7FF;
constexpr int kFractionBits = 39;
constexpr int kBias = 129;
constexpr int kDroppedBits = kDoubleFractionBits - kFractionBits;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;
constexpr std::uint64_t kSignBit = std::uint64_t{1} << kFractionBits;

}  // namespace

std::string_view Real6ErrorText(Real6Error error) {
  switch (error) {
    case Real6Error::NotFinite:
      return "not a finite number";
    case Real6Error::Overflow:
      return "too large for a six-byte real";
  }
  return "unknown six-byte real error";
}

Result<Real6, Real6Error> Real6::FromDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto doubleExponent = static_cast<int>((bits >> kDoubleFractionBits) & kDoubleExponentMask);
  if (doubleExponent == static_cast<int>(kDoubleExponentMask)) return Fail(Real6Error::NotFinite);
  // Zeros and subnormal doubles lie far below the smallest Real6, 2^-128.
  if (doubleExponent == 0) return Real6();

  // The significand with its implied leading one: 53 bits. Keeping the top
  // 40 of them and adding half of the last kept bit before cutting rounds
  // the magnitude to nearest with halves away from zero.
  const std::uint64_t significand = (bits & ((std::uint64_t{1} << kDoubleFractionBits) - 1)) |
                                    (std::uint64_t{1} << kDoubleFractionBits);
  std::uint64_t kept = (significand + (std::uint64_t{1} << (kDroppedBits - 1))) >> kDroppedBits;
  int exponent = doubleExponent - kDoubleBias + kBias;
  if (kept == (std::uint64_t{1} << (kFractionBits + 1))) {
    kept >>= 1;
    ++exponent;
  }
  if (exponent < 1) return Real6();
  if (exponent > 255) return Fail(Real6Error::Overflow);

  std::uint64_t field = kept & kFractionMask;
  if (bits >> 63) field |= kSignBit;
  return Real6(
      Real6Bytes{static_cast<std::uint8_t>(exponent), static_cast<std::uint8_t>(field),
                 static_cast<std::uint8_t>(field >> 8), static_cast<std::uint8_t>(field >> 16),
                 static_cast<std::uint8_t>(field >> 24), static_cast<std::uint8_t>(field >> 32)});
}

double Real6::ToDouble() const {
  if (bytes_[0] == 0) return 0.0;
  std::uint64_t field = 0;
  for (int i = 5; i >= 1; --i) field = (field << 8) | bytes_[i];
  // Exponents 1..255 become double exponents 895..1149: always a normal
  // double, so the fraction moves over unchanged and the value is exact.
  const std::uint64_t doubleExponent = static_cast<std::uint64_t>(bytes_[0] - kBias + kDoubleBias);
  std::uint64_t bits =
      (doubleExponent << kDoubleFractionBits) | ((field & kFractionMask) << kDroppedBits);
  if (field & kSignBit) bits |= std::uint64_t{1} << 63;
  return std::bit_cast<double>(bits);
}

}  // namespace horalux

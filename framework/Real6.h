#pragma once

// The six-byte real of the design files. Byte 0 is the exponent e with a
// bias of 129; bytes 1 to 5 are a 40-bit little-endian field whose top bit is
// the sign and whose low 39 bits are the fraction f. The value is
// (-1)^sign * 2^(e - 129) * (1 + f / 2^39), and e = 0 means 0 whatever the
// other bytes hold.
//
// A Real6 keeps the six bytes it was made from, so a value read from a file
// is written back bit for bit, even a zero whose other bytes are not zero.
// Every Real6 is exactly a double: 40 significant bits and exponents from
// -128 to 126 fit easily.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "framework/Result.h"

namespace horalux {

inline constexpr std::size_t kReal6Size = 6;
using Real6Bytes = std::array<std::uint8_t, kReal6Size>;

// Why a double has no Real6.
enum class Real6Error {
  NotFinite,  // NaN or an infinity
  Overflow,   // the exponent would exceed 255: the magnitude is 2^127 or more
};

std::string_view Real6ErrorText(Real6Error error);

class Real6 {
 public:
  // The zero of six zero bytes.
  constexpr Real6() = default;
  explicit constexpr Real6(const Real6Bytes& bytes) : bytes_(bytes) {}

  static constexpr Real6 FromBytes(std::span<const std::uint8_t, kReal6Size> bytes) {
    return Real6(Real6Bytes{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]});
  }

  // Rounds value to 39 fraction bits, an exact half away from zero; a carry
  // out of the fraction raises the exponent. A magnitude too small for an
  // exponent of 1 gives six zero bytes, as do both zeros.
  static Result<Real6, Real6Error> FromDouble(double value);

  // The exact value.
  double ToDouble() const;

  constexpr const Real6Bytes& Bytes() const { return bytes_; }
  constexpr bool IsZero() const { return bytes_[0] == 0; }

  // Equal bytes, not equal values: two zeros with different fraction bytes
  // differ, because they store differently.
  friend constexpr bool operator==(const Real6&, const Real6&) = default;

 private:
  Real6Bytes bytes_{};
};

}  // namespace horalux

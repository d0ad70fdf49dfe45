#pragma once

// The one way the clock turns a real into an integer: to the nearest value,
// an exact half to the even neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives
// -2). Every conversion of design units to pixels, and of drift rates to
// hundredths of a second, goes through here so that they all agree.

#include <cmath>
#include <concepts>
#include <limits>

namespace horalux {

// Rounds value to the nearest T, halves to even. Values beyond the range of
// T, infinities included, give the nearest end of the range; NaN gives 0.
template <std::signed_integral T = long long>
T RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // Both limits of a signed type are exact as doubles except the maximum of
  // a 64-bit type, which rounds up to 2^63; comparing with >= keeps every
  // value that passes inside the range of long long.
  constexpr double kLow = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double kHigh = static_cast<double>(std::numeric_limits<T>::max());
  if (value <= kLow) return std::numeric_limits<T>::min();
  if (value >= kHigh) return std::numeric_limits<T>::max();

  // The truncated value is exact and so is the fraction left over: value and
  // its truncation lie within a factor of two of each other (or the
  // truncation is zero), so the subtraction loses nothing.
  long long whole = static_cast<long long>(value);
  const double fraction = value - static_cast<double>(whole);
  if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0)) {
    ++whole;
  } else if (fraction < -0.5 || (fraction == -0.5 && whole % 2 != 0)) {
    --whole;
  }
  // value < kHigh, so for a narrower T whole is at most its maximum; for
  // long long, values this large have no fraction and were not moved.
  return static_cast<T>(whole);
}

}  // namespace horalux

#pragma once

// The system's date and time service and its millisecond tick count.

#include <cstdint>
#include <string>

namespace horalux {

// Local date and time as the system clock reports them.
struct DateTime {
  std::uint16_t year = 0;
  std::uint16_t month = 0;  // 1..12
  std::uint16_t day = 0;    // 1..31
  std::uint16_t hour = 0;   // 0..23
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t hundredths = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The outcome of setting the time of day: refused with the system's reason,
// or done.
struct SetTimeResult {
  bool ok = false;
  std::string reason;
};

class SystemClock {
 public:
  virtual ~SystemClock() = default;

  virtual DateTime Now() = 0;
  // Sets the time of day and leaves the date alone. Values out of range
  // (an hour of 24, say) are refused, never wrapped.
  virtual SetTimeResult SetTimeOfDay(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                                     std::uint16_t hundredths) = 0;
  // Milliseconds since some fixed moment, wrapping at 2^32; differences are
  // taken in 32-bit arithmetic.
  virtual std::uint32_t TickCount() = 0;
};

}  // namespace horalux

#pragma once

// Date and time-of-day arithmetic for the drift correction, the Set Time and
// Set Alarm dialogs and the clock tick.
//
// Dates are counted in whole minutes from 00:00 on 1 January of a base year;
// times of day in hundredths of a second since midnight. Every year divisible
// by four is a leap year, 2100 included: the system clock holds only the
// years 1980 to 2099, where that rule is exact.

#include <cstdint>

#include "framework/SystemClock.h"

namespace horalux {

struct DateCalc {
  // The year whose 1 January 00:00 is minute 0. The program always counts
  // from 1994; the stored minute counts in the settings depend on it.
  std::uint16_t BaseYear = 1994;

  // Minutes from the base to the given date and time. Years before Year are
  // added only from BaseYear on, so a date in or before the base year counts
  // from 1 January of its own year. Seconds and hundredths play no part. A
  // count beyond the range of 32 bits (a year after about 6000) is held at
  // the largest value.
  std::int32_t MinutesSinceBase(const DateTime& t) const;

  // The minute count of the clock's current date and time.
  std::int32_t NowMinutes(SystemClock& clock) const;
};

// 28, 29, 30 or 31; 0 for a month outside 1..12 or a year of 10000 or more.
std::uint16_t DaysInMonth(std::uint16_t month, std::uint16_t year);

// hour * 360000 + minute * 6000 + second * 100 + hundredths, without wrapping
// at midnight (24:00:00.00 gives 8640000). A sum beyond the range of 32 bits
// is held at the nearest end of it.
std::int32_t HundredthsOfDay(std::int32_t hour, std::int32_t minute, std::int32_t second,
                             std::int32_t hundredths);

struct TimeOfDay {
  std::uint16_t Hour = 0;
  std::uint16_t Minute = 0;
  std::uint16_t Second = 0;
  std::uint16_t Hundredths = 0;
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// Splits hundredths since midnight into their parts, without wrapping:
// 8640000 gives 24:00:00.00. A negative time has no parts; callers must not
// pass one.
TimeOfDay SplitHundredths(std::int32_t t);

// The 24-hour hour of a 12-hour hour: 12 a.m. is 0, 12 p.m. is 12, and 0 p.m.
// is 12 as well. Returns kInvalidHour (99) for an hour above 12, whatever the
// flag.
inline constexpr std::uint16_t kInvalidHour = 99;
std::uint16_t To24Hour(std::uint16_t hour12, bool isAM);

struct Hour12 {
  std::uint16_t Hour = 12;
  bool IsAM = true;  // before noon
  friend bool operator==(const Hour12&, const Hour12&) = default;
};

// The 12-hour form of a 24-hour hour: 0 is 12 a.m., 12 is 12 p.m.
Hour12 To12Hour(std::uint16_t hour24);

// A local date and time as seconds on one continuous count (days since
// 1 January 1970 times 86400, plus the second of the day), for measuring the
// span between two readings of the clock. Hundredths play no part.
std::int64_t LocalSeconds(const DateTime& t);

}  // namespace horalux

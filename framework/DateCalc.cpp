/*
 * Converts between calendar dates, clock times and plain counts that can be compared and
 * subtracted. Minute counts start at a chosen base year and times of day are counted in
 * hundredths; both are summed in 64 bits and then clamped to 32. LocalSeconds keeps a separate
 * count, taken from the chrono calendar and left in 64 bits.
 */
#include "framework/DateCalc.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <limits>

namespace horalux {
namespace {

constexpr std::int64_t kMinutesPerYear = 525600;
constexpr std::int64_t kMinutesPerLeapYear = 527040;
constexpr std::int64_t kMinutesPerDay = 1440;
constexpr std::int64_t kSecondsPerDay = 86400;

constexpr std::int32_t kHundredthsPerHour = 360000;
constexpr std::int32_t kHundredthsPerMinute = 6000;
constexpr std::int32_t kHundredthsPerSecond = 100;

std::int32_t ClampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::uint16_t DaysInMonth(std::uint16_t month, std::uint16_t year) {
  if (year >= 10000) return 0;
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return year % 4 == 0 ? 29 : 28;
    default:
      return 0;
  }
}

std::int32_t DateCalc::MinutesSinceBase(const DateTime& t) const {
  // Summed in 64 bits: a year far in the future must not overflow on the way.
  std::int64_t minutes = 0;
  // Whole years first, then whole months, then the days before this one. From base 1994, 1 March
  // 1996 00:00 is 2 * 525600 + (31 + 29) * 1440 = 1137600.
  for (int y = BaseYear; y < t.year; ++y) {
    minutes += y % 4 == 0 ? kMinutesPerLeapYear : kMinutesPerYear;
  }
  for (int m = 1; m < t.month; ++m) {
    minutes += DaysInMonth(static_cast<std::uint16_t>(m), t.year) * kMinutesPerDay;
  }
  minutes += (static_cast<std::int64_t>(t.day) - 1) * kMinutesPerDay;
  minutes += static_cast<std::int64_t>(t.hour) * 60;
  minutes += t.minute;
  return ClampToInt32(minutes);
}

std::int32_t DateCalc::NowMinutes(SystemClock& clock) const {
  return MinutesSinceBase(clock.Now());
}

std::int32_t HundredthsOfDay(std::int32_t hour, std::int32_t minute, std::int32_t second,
                             std::int32_t hundredths) {
  // Each factor is widened before multiplying, because 6000 hours already exceed 32 bits in
  // hundredths.
  const std::int64_t sum = static_cast<std::int64_t>(hour) * kHundredthsPerHour +
                           static_cast<std::int64_t>(minute) * kHundredthsPerMinute +
                           static_cast<std::int64_t>(second) * kHundredthsPerSecond + hundredths;
  return ClampToInt32(sum);
}

TimeOfDay SplitHundredths(std::int32_t t) {
  assert(t >= 0 && "a time of day before midnight has no parts");
  // Each remainder feeds the next division: 4529678 leaves 209678 after 12 hours and 5678 after 34
  // minutes, giving 12:34:56.78.
  const std::int32_t inHour = t % kHundredthsPerHour;
  const std::int32_t inMinute = inHour % kHundredthsPerMinute;
  return TimeOfDay{
      static_cast<std::uint16_t>(t / kHundredthsPerHour),
      static_cast<std::uint16_t>(inHour / kHundredthsPerMinute),
      static_cast<std::uint16_t>(inMinute / kHundredthsPerSecond),
      static_cast<std::uint16_t>(inMinute % kHundredthsPerSecond),
  };
}

std::uint16_t To24Hour(std::uint16_t hour12, bool isAM) {
  if (hour12 > 12) return kInvalidHour;
  if (isAM) return hour12 == 12 ? 0 : hour12;
  // Noon is kept apart because adding 12 to it would give 24.
  return hour12 == 12 ? 12 : static_cast<std::uint16_t>(hour12 + 12);
}

Hour12 To12Hour(std::uint16_t hour24) {
  Hour12 result;
  result.IsAM = hour24 < 12;
  if (hour24 == 0) {
    result.Hour = 12;
  } else if (hour24 <= 12) {
    result.Hour = hour24;
  } else {
    result.Hour = static_cast<std::uint16_t>(hour24 - 12);
  }
  return result;
}

std::int64_t LocalSeconds(const DateTime& t) {
  using namespace std::chrono;
  // The last part needs its full name: the variable day is already in scope in its own initializer
  // and hides the chrono type.
  const sys_days day{year{t.year} / month{t.month} / std::chrono::day{t.day}};
  return static_cast<std::int64_t>(day.time_since_epoch().count()) * kSecondsPerDay +
         t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace horalux

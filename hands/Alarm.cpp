#include "hands/Alarm.h"

#include <array>

#include "framework/DateCalc.h"

namespace horalux {
namespace {

bool InRange(std::int32_t value, int low, int high) { return value >= low && value <= high; }

}  // namespace

SecondsOfDay AlarmSecondsOfDay(const AlarmTime& alarm) {
  SecondsOfDay result;
  if (!InRange(alarm.minute, 0, 59) || !InRange(alarm.second, 0, 59)) return result;
  const std::int64_t minuteAndSecond = alarm.minute * 60 + alarm.second;
  // The 24-hour reading.
  if (InRange(alarm.hour, 0, 23)) result.Add(alarm.hour * 3600 + minuteAndSecond);
  // The 12-hour reading: a clock shows 1..12, so only those hours can match.
  if (InRange(alarm.hour, 1, 12)) {
    const int hour24 = To24Hour(static_cast<std::uint16_t>(alarm.hour), alarm.am);
    result.Add(hour24 * 3600 + minuteAndSecond);
  }
  return result;
}

}  // namespace horalux

#include "hands/Alarm.h"

#include <algorithm>
#include <array>

#include "framework/DateCalc.h"

namespace horalux {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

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

int AlarmTimesBetween(const AlarmTime& alarm, std::int64_t from, std::int64_t to) {
  if (to <= from) return 0;
  const SecondsOfDay seconds = AlarmSecondsOfDay(alarm);
  int count = 0;
  const std::int64_t firstDay = from / kSecondsPerDay - 1;
  const std::int64_t lastDay = to / kSecondsPerDay + 1;
  for (std::int64_t day = firstDay; day <= lastDay; ++day) {
    for (int i = 0; i < seconds.count; ++i) {
      const std::int64_t t = day * kSecondsPerDay + seconds.second[i];
      if (t > from && t <= to) ++count;
    }
  }
  return count;
}

AlarmSeconds AlarmSecondsOfTick(std::int64_t previous, std::int64_t now) {
  if (now < previous) return AlarmSeconds{now - 1, now};
  // The earliest second tested is kAlarmLookBack before now.
  return AlarmSeconds{std::max(previous, now - kAlarmLookBack - 1), now};
}

}  // namespace horalux

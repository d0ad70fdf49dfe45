#include "hands/Alarm.h"

#include <array>

#include "timekeeping/DateCalc.h"

namespace horalux {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

bool InRange(std::int32_t value, int low, int high) { return value >= low && value <= high; }

// The seconds of the day at which the alarm rings: none, one or two.
struct AlarmSeconds {
  std::array<std::int64_t, 2> second{};
  int count = 0;
  void Add(std::int64_t s) {
    if (count == 1 && second[0] == s) return;
    second[count++] = s;
  }
};

AlarmSeconds SecondsOfDay(const Settings& settings) {
  AlarmSeconds result;
  if (!InRange(settings.AlarmMinute, 0, 59) || !InRange(settings.AlarmSecond, 0, 59)) return result;
  const std::int64_t minuteAndSecond = settings.AlarmMinute * 60 + settings.AlarmSecond;
  // The 24-hour reading.
  if (InRange(settings.AlarmHour, 0, 23)) result.Add(settings.AlarmHour * 3600 + minuteAndSecond);
  // The 12-hour reading: a clock shows 1..12, so only those hours can match.
  if (InRange(settings.AlarmHour, 1, 12)) {
    const int hour24 = To24Hour(static_cast<std::uint16_t>(settings.AlarmHour), settings.AlarmAM);
    result.Add(hour24 * 3600 + minuteAndSecond);
  }
  return result;
}

}  // namespace

bool IsAlarmTime(const Settings& settings, int hour, int minute, int second) {
  const Hour12 h12 = To12Hour(static_cast<std::uint16_t>(hour));
  const bool twelveHour = h12.Hour == settings.AlarmHour && minute == settings.AlarmMinute &&
                          second == settings.AlarmSecond && settings.AlarmAM == h12.IsAM;
  const bool twentyFourHour = hour == settings.AlarmHour && minute == settings.AlarmMinute &&
                              second == settings.AlarmSecond;
  return twelveHour || twentyFourHour;
}

int AlarmTimesBetween(const Settings& settings, std::int64_t from, std::int64_t to) {
  if (to <= from) return 0;
  const AlarmSeconds alarm = SecondsOfDay(settings);
  int count = 0;
  const std::int64_t firstDay = from / kSecondsPerDay - 1;
  const std::int64_t lastDay = to / kSecondsPerDay + 1;
  for (std::int64_t day = firstDay; day <= lastDay; ++day) {
    for (int i = 0; i < alarm.count; ++i) {
      const std::int64_t t = day * kSecondsPerDay + alarm.second[i];
      if (t > from && t <= to) ++count;
    }
  }
  return count;
}

}  // namespace horalux

#include <chrono>

#include "shell/framework/SystemClock.h"

namespace horalux {

std::int64_t LocalSeconds(const DateTime& t) {
  using namespace std::chrono;
  const sys_days day{year{t.year} / month{t.month} / std::chrono::day{t.day}};
  return static_cast<std::int64_t>(day.time_since_epoch().count()) * kSecondsPerDay +
         t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace horalux

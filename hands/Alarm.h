#pragma once

// When the alarm rings. AlarmHour is read two ways, as the program always
// has: as a 24-hour hour, and as a 12-hour hour together with AlarmAM. The
// alarm time is reached when either reading matches the clock to the second.
// A stored alarm made by the Set Alarm dialog has AlarmAM equal to
// AlarmHour < 12, and then both readings name the same moment, except for 12
// with AlarmAM, which rings at 00:mm:ss and at 12:mm:ss.
//
// The main window rings the alarm by the moments of AlarmSchedule.h, which
// follow the zone's rules and every move of the clock. The tests on spans
// of local readings below serve the design's Tick, for a caller without a
// schedule: a tick does not always come exactly once a second, so the alarm
// is tested against every second since the previous tick, not only against
// the second a tick happens to read.

#include <array>
#include <cstdint>

namespace horalux {

// The alarm fields of the settings, as stored.
struct AlarmTime {
  bool on = false;
  std::int32_t hour = 12;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  bool am = true;
  friend bool operator==(const AlarmTime&, const AlarmTime&) = default;
};

// The seconds of the day (0..86399) at which the alarm rings: none (a
// minute or second out of range), one, or two (12 with AlarmAM).
struct SecondsOfDay {
  std::array<std::int64_t, 2> second{};
  int count = 0;
  void Add(std::int64_t s) {
    if (count == 1 && second[0] == s) return;
    second[count++] = s;
  }
};
SecondsOfDay AlarmSecondsOfDay(const AlarmTime& alarm);

// How many alarm times lie in the seconds after `from` up to and including
// `to`, whether or not the alarm is on. Both are seconds on the count of
// LocalSeconds (framework/DateCalc.h); an empty or backward span holds
// none.
int AlarmTimesBetween(const AlarmTime& alarm, std::int64_t from, std::int64_t to);

// The furthest back a tick looks: two minimised tick intervals. A minimised
// tick that comes a little late still sees every second since the tick
// before, but an alarm more than two minutes past (the machine slept, or the
// clock was set forward) does not ring late.
inline constexpr std::int64_t kAlarmLookBack = 120;

// The seconds a tick tests: those after `from` up to and including `to`.
struct AlarmSeconds {
  std::int64_t from = 0;
  std::int64_t to = 0;
};

// What a tick reading `now` tests when the tick before read `previous`:
// - the clock moved forward: the seconds since `previous`, but none more
//   than kAlarmLookBack before `now`;
// - it reads the same second: none, that second was tested already;
// - it moved back (the clock was set back): only the second it reads now.
AlarmSeconds AlarmSecondsOfTick(std::int64_t previous, std::int64_t now);

}  // namespace horalux

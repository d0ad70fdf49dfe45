#pragma once

// When the alarm rings. AlarmHour is read two ways, as the program always
// has: as a 24-hour hour, and as a 12-hour hour together with AlarmAM. The
// alarm time is reached when either reading matches the clock to the second.
// A stored alarm made by the Set Alarm dialog has AlarmAM equal to
// AlarmHour < 12, and then both readings name the same moment, except for 12
// with AlarmAM, which rings at 00:mm:ss and at 12:mm:ss.
//
// A tick does not always come exactly once a second (a busy desktop delays
// it, a minimised clock ticks once a minute), so the alarm is tested against
// every second since the previous tick, not only against the second a tick
// happens to read.

#include <cstdint>

#include "shell/Settings.h"

namespace horalux {

// True when the clock reading hour:minute:second (hour 0..23) is an alarm
// time of settings, whether or not the alarm is armed.
bool IsAlarmTime(const Settings& settings, int hour, int minute, int second);

// How many alarm times lie in the seconds after `from` up to and including
// `to`. Both are seconds on one continuous local count (days times 86400
// plus the second of the day); an empty or backward span holds none.
int AlarmTimesBetween(const Settings& settings, std::int64_t from, std::int64_t to);

}  // namespace horalux

namespace horalux {

struct DateTime;

// A local date and time as seconds on one continuous count, for measuring
// the span between two ticks.
std::int64_t LocalSeconds(const DateTime& t);

}  // namespace horalux

#pragma once

// When the alarm rings. AlarmHour is read two ways, as the program always
// has: as a 24-hour hour, and as a 12-hour hour together with AlarmAM. The
// alarm time is reached when either reading matches the clock to the second.
// A stored alarm made by the Set Alarm dialog has AlarmAM equal to
// AlarmHour < 12, and then both readings name the same moment, except for 12
// with AlarmAM, which rings at 00:mm:ss and at 12:mm:ss.
//
// The main window rings the alarm by the moments of AlarmSchedule.h, which
// follow the zone's rules and every move of the clock; the design's tick
// only flashes the caption while an alarm is unanswered.

#include <array>
#include <cstdint>

#include "hands/AlarmFields.h"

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

// The time of the stored alarm fields.
inline AlarmTime AlarmTimeOf(const AlarmFields& fields) {
  return AlarmTime{fields.AlarmOn, fields.AlarmHour, fields.AlarmMinute, fields.AlarmSecond,
                   fields.AlarmAM};
}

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

}  // namespace horalux

#pragma once

// The alarm's part of the settings record (shell/Settings.h), which the Set
// Alarm dialog edits as one unit: on or off, the time to the second, and the
// beeps of a ring. hands/Alarm.h reads the time of it; the record is made of
// such parts so that whoever needs these fields is handed them and no
// others.

#include <cstdint>

namespace horalux {

struct AlarmFields {
  bool AlarmOn = false;
  std::int32_t AlarmHour = 12;  // 0..23
  std::int32_t AlarmMinute = 0;
  std::int32_t AlarmSecond = 0;
  bool AlarmAM = true;
  std::int32_t AlarmBeeps = 5;
  std::int32_t AlarmInterval = 500;  // milliseconds

  friend bool operator==(const AlarmFields&, const AlarmFields&) = default;
};

}  // namespace horalux

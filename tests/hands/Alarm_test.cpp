/*
 * Checks which seconds of the day an alarm setting stands for. AlarmSecondsOfDay gives a list with
 * a count, and RingsAt searches it for one moment. The hour is read both as a 24-hour and as a
 * 12-hour value, so a setting can yield two seconds, one or none.
 */
#include "hands/Alarm.h"

#include <gtest/gtest.h>

namespace horalux {
namespace {

AlarmTime AlarmAt(int hour, bool am, int minute = 30, int second = 0) {
  return AlarmTime{true, hour, minute, second, am};
}

// Whether the alarm rings at the second of the day hour:minute:second.
bool RingsAt(const AlarmTime& alarm, int hour, int minute, int second) {
  const SecondsOfDay seconds = AlarmSecondsOfDay(alarm);
  const std::int64_t s = hour * 3600 + minute * 60 + second;
  for (int i = 0; i < seconds.count; ++i) {
    if (seconds.second[i] == s) return true;
  }
  return false;
}

TEST(Alarm, BothReadingsOfTheAlarmHour) {
  // With 30 minutes, 12 a.m. gives second 1800 by the 12-hour reading and 45000 by the 24-hour
  // one. For 12 p.m. both readings give 45000, which must be listed once.
  struct Case {
    const char* name;
    int alarmHour;
    bool alarmAM;
    int hour;
    bool rings;
  } cases[] = {
      {"7 a.m. rings at 07:30", 7, true, 7, true},
      {"7 a.m. is silent at 19:30", 7, true, 19, false},
      {"19 rings at 19:30 through the 24-hour form", 19, false, 19, true},
      {"19 is silent at 07:30", 19, false, 7, false},
      {"0 a.m. rings at 00:30 through the 24-hour form", 0, true, 0, true},
      {"0 is silent at 12:30", 0, true, 12, false},
      {"12 a.m. rings at 00:30 through the 12-hour form", 12, true, 0, true},
      {"12 a.m. rings at 12:30 through the 24-hour form", 12, true, 12, true},
      {"12 p.m. rings at 12:30", 12, false, 12, true},
      {"12 p.m. is silent at 00:30", 12, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AlarmTime s = AlarmAt(c.alarmHour, c.alarmAM);
    EXPECT_EQ(RingsAt(s, c.hour, 30, 0), c.rings);
    // One second later must be silent: the match is to the exact second.
    EXPECT_FALSE(RingsAt(s, c.hour, 30, 1));
  }
}

TEST(Alarm, TwelveAmRingsAtMidnightAndNoonOthersOnce) {
  const struct {
    const char* name;
    AlarmTime alarm;
    int count;
  } cases[] = {
      {"12 a.m.: 00:00:00 and 12:00:00", AlarmAt(12, true, 0, 0), 2},
      {"12 p.m.: 12:00:00 only", AlarmAt(12, false, 0, 0), 1},
      {"7 a.m.: 07:30:00 only", AlarmAt(7, true), 1},
      {"19: 19:30:00 only", AlarmAt(19, false), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AlarmSecondsOfDay(c.alarm).count, c.count) << c.name;
  }
  EXPECT_TRUE(RingsAt(AlarmAt(12, true, 0, 0), 0, 0, 0));
  EXPECT_TRUE(RingsAt(AlarmAt(12, true, 0, 0), 12, 0, 0));
}

// Each field needs its own range check, since the sum can look valid: 7:60:00 adds up to 28800,
// which is 08:00:00, and 7:30:-1 to 26999, which is 07:29:59.
TEST(Alarm, ValuesNoDialogMakesNeverRing) {
  for (const AlarmTime& s :
       {AlarmAt(24, false), AlarmAt(-1, true), AlarmAt(7, true, 60), AlarmAt(7, true, 30, -1)}) {
    EXPECT_EQ(AlarmSecondsOfDay(s).count, 0);
  }
}

}  // namespace
}  // namespace horalux

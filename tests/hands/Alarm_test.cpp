#include "hands/Alarm.h"

#include <gtest/gtest.h>

namespace horalux {
namespace {

AlarmTime AlarmAt(int hour, bool am, int minute = 30, int second = 0) {
  return AlarmTime{true, hour, minute, second, am};
}

std::int64_t At(int day, int hour, int minute, int second) {
  return day * 86400LL + hour * 3600 + minute * 60 + second;
}

TEST(Alarm, BothReadingsOfTheAlarmHour) {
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
    EXPECT_EQ(AlarmTimesBetween(s, At(3, c.hour, 29, 59), At(3, c.hour, 30, 0)), c.rings ? 1 : 0);
    EXPECT_EQ(AlarmTimesBetween(s, At(3, c.hour, 30, 0), At(3, c.hour, 30, 1)), 0);
  }
}

TEST(Alarm, EverySecondSinceThePreviousTickCounts) {
  const AlarmTime s = AlarmAt(7, true);
  struct Case {
    const char* name;
    std::int64_t from;
    std::int64_t to;
    int times;
  } cases[] = {
      {"a tick that reads the alarm second", At(1, 7, 29, 59), At(1, 7, 30, 0), 1},
      {"a late tick that skipped it", At(1, 7, 29, 59), At(1, 7, 30, 1), 1},
      {"the previous tick read it already", At(1, 7, 30, 0), At(1, 7, 30, 1), 0},
      {"a minute of a minimised clock", At(1, 7, 29, 30), At(1, 7, 30, 30), 1},
      {"the clock was set back", At(1, 7, 30, 5), At(1, 7, 29, 0), 0},
      {"two whole days", At(1, 0, 0, 0), At(3, 0, 0, 0), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AlarmTimesBetween(s, c.from, c.to), c.times);
  }
}

TEST(Alarm, AcrossMidnightAndTwelveAm) {
  const AlarmTime midnight = AlarmAt(12, true, 0, 0);  // 00:00:00 and 12:00:00
  EXPECT_EQ(AlarmTimesBetween(midnight, At(4, 23, 59, 59), At(5, 0, 0, 0)), 1);
  EXPECT_EQ(AlarmTimesBetween(midnight, At(4, 0, 0, 0), At(5, 0, 0, 0)), 2);
}

TEST(Alarm, ValuesNoDialogMakesNeverRing) {
  for (const AlarmTime& s :
       {AlarmAt(24, false), AlarmAt(-1, true), AlarmAt(7, true, 60), AlarmAt(7, true, 30, -1)}) {
    EXPECT_EQ(AlarmTimesBetween(s, At(1, 0, 0, 0), At(2, 0, 0, 0)), 0);
  }
}

// Which seconds a tick tests, from the clock's reading at the tick before
// and at this one.
TEST(Alarm, SecondsOfATickFollowTheClock) {
  const std::int64_t t = At(1, 7, 30, 0);
  struct Case {
    const char* name;
    std::int64_t previous;
    std::int64_t now;
    std::int64_t from;  // the seconds after from up to now
  } cases[] = {
      {"a second on", t - 1, t, t - 1},
      {"a late tick", t - 3, t, t - 3},
      {"a minimised tick a little over a minute on", t - 61, t, t - 61},
      {"two minutes on", t - 120, t, t - 120},
      {"an hour on (asleep): two minutes back only", t - 3600, t, t - 121},
      {"the same second again: none", t, t, t},
      {"set back a second: this second only", t + 1, t, t - 1},
      {"set back hours: this second only", t + 5400, t, t - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AlarmSeconds seconds = AlarmSecondsOfTick(c.previous, c.now);
    EXPECT_EQ(seconds.from, c.from);
    EXPECT_EQ(seconds.to, c.now);
  }
}

}  // namespace
}  // namespace horalux

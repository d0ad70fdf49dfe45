/*
 * Checks the minute count from a base year, the clock reading built on it, and the conversions
 * between hundredths of a day, clock parts and 12-hour forms. The table-driven tests stream a
 * row's name into the failure message, so a broken row can be told from its neighbours. Two loops
 * also run a conversion and its inverse back to back, which covers values between the rows.
 * FakeClock hands NowMinutes a fixed time, so no result depends on the machine's clock.
 */
#include "framework/DateCalc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

namespace horalux {
namespace {

TEST(DateCalc, MinutesSinceBaseMatchesTheCalendarForEveryDayTo2099) {
  // 1994 to 2099 has no century year, so the every-fourth-year rule and the
  // full calendar agree; the times of day vary so that hour and minute are
  // checked on every kind of day.
  using namespace std::chrono;
  const DateCalc calc;
  const sys_days base = sys_days{year{1994} / January / 1};
  const sys_days end = sys_days{year{2100} / January / 1};
  int checked = 0;
  for (sys_days day = base; day < end; day += days{1}) {
    const year_month_day ymd{day};
    // The day number drives the time as well: day 61 is tested at 13:01, so 61 * 1440 + 13 * 60 +
    // 1 = 88621 minutes are expected. The last day's count stays below 56 million, far from the
    // 32-bit limit where results are held.
    const int index = static_cast<int>((day - base).count());
    const auto hour = static_cast<std::uint16_t>(index % 24);
    const auto minute = static_cast<std::uint16_t>(index % 60);
    const std::int64_t expected = std::int64_t{index} * 1440 + hour * 60 + minute;
    const std::int32_t got =
        calc.MinutesSinceBase(DateTime{.year = static_cast<std::uint16_t>(int{ymd.year()}),
                                       .month = static_cast<std::uint16_t>(unsigned{ymd.month()}),
                                       .day = static_cast<std::uint16_t>(unsigned{ymd.day()}),
                                       .hour = hour,
                                       .minute = minute});
    // ASSERT ends the test at the first wrong day. One missed leap day would shift every later
    // count, and EXPECT would report thousands of days.
    ASSERT_EQ(got, expected) << int{ymd.year()} << "-" << unsigned{ymd.month()} << "-"
                             << unsigned{ymd.day()};
    ++checked;
  }
  // Guards against a loop that passes by doing nothing: 106 years with 26 leap days make 38716
  // days.
  EXPECT_EQ(checked, (end - base).count());
}

TEST(DateCalc, MinutesSinceBaseNamedDates) {
  struct Case {
    const char* name;
    DateTime when;
    std::int32_t minutes;
  };
  // A year before the base adds no whole years and takes none away. The end of 1993 therefore
  // gives 364 * 1440 + 1439 = 525599, the same as the end of 1994, so counts do not order dates
  // across the base. The March 1996 row is 365 + 365 + 31 + 29 = 790 days.
  const Case cases[] = {
      {"the base itself", DateTime{.year = 1994, .month = 1, .day = 1}, 0},
      {"one common year on", DateTime{.year = 1995, .month = 1, .day = 1}, 525600},
      {"after the leap year 1996", DateTime{.year = 1997, .month = 1, .day = 1}, 1578240},
      {"leap day counted in March 1996", DateTime{.year = 1996, .month = 3, .day = 1}, 1137600},
      {"last minute of 1999",
       DateTime{.year = 1999, .month = 12, .day = 31, .hour = 23, .minute = 59}, 3155039},
      {"first minute of 2000", DateTime{.year = 2000, .month = 1, .day = 1}, 3155040},
      {"a date before the base counts from its own year",
       DateTime{.year = 1993, .month = 1, .day = 1}, 0},
      {"the last minute before the base, within 1993",
       DateTime{.year = 1993, .month = 12, .day = 31, .hour = 23, .minute = 59}, 525599},
      {"seconds and hundredths play no part",
       DateTime{.year = 2000, .month = 1, .day = 1, .second = 59, .hundredths = 99}, 3155040},
  };
  const DateCalc calc;
  for (const Case& c : cases) {
    EXPECT_EQ(calc.MinutesSinceBase(c.when), c.minutes) << c.name;
  }
}

TEST(DateCalc, MinutesSinceBaseUsesItsOwnBaseYear) {
  const DateCalc from2000{2000};
  EXPECT_EQ(from2000.MinutesSinceBase(DateTime{.year = 2000, .month = 1, .day = 1}), 0);
  EXPECT_EQ(from2000.MinutesSinceBase(DateTime{.year = 2001, .month = 1, .day = 1}),
            527040);  // 2000 is a leap year
  // 2100 counts as a leap year as well: 29 February exists.
  const DateCalc from2100{2100};
  // The full calendar would give 59 days here, 84960 minutes. The every-fourth-year rule gives 60
  // days, 86400 minutes.
  EXPECT_EQ(from2100.MinutesSinceBase(DateTime{.year = 2100, .month = 3, .day = 1}),
            (31 + 29) * 1440);
}

TEST(DateCalc, MinutesSinceBaseFarInTheFutureIsHeldAtTheLargestCount) {
  const DateCalc calc;
  // From 1994 there are 8005 years of at least 525600 minutes, over 4.2 billion, while 32 signed
  // bits end near 2.1 billion. A count merely cut to 32 bits would come out negative and seem to
  // lie before the base.
  EXPECT_EQ(calc.MinutesSinceBase(DateTime{.year = 9999, .month = 1, .day = 1}),
            std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(calc.MinutesSinceBase(
                DateTime{.year = 65535, .month = 12, .day = 31, .hour = 23, .minute = 59}),
            std::numeric_limits<std::int32_t>::max());
}

// A clock that stands still at the time it was built with and counts how often it is read. The
// other two requests record a test failure and never call their callbacks, since date arithmetic
// may only read the time.
class FakeClock : public SystemClock {
 public:
  explicit FakeClock(DateTime now) : now_(now) {}
  DateTime Now() override {
    ++reads_;
    return now_;
  }
  void StepTime(std::int64_t, bool, std::function<void(TimeStepResult)>) override {
    ADD_FAILURE() << "the date arithmetic must never move the clock";
  }
  void QueryNetworkTime(std::function<void(NetworkTimeResult)>) override {
    ADD_FAILURE() << "the date arithmetic has no business with the time service";
  }
  std::uint32_t TickCount() override { return 0; }
  int reads() const { return reads_; }

 private:
  DateTime now_;
  int reads_ = 0;
};

TEST(DateCalc, NowMinutesReadsTheClockAndIgnoresSeconds) {
  FakeClock early({.year = 1999,
                   .month = 12,
                   .day = 31,
                   .hour = 23,
                   .minute = 59,
                   .second = 0,
                   .hundredths = 0});
  FakeClock late({.year = 1999,
                  .month = 12,
                  .day = 31,
                  .hour = 23,
                  .minute = 59,
                  .second = 59,
                  .hundredths = 99});
  const DateCalc calc;
  EXPECT_EQ(calc.NowMinutes(early), 3155039);
  EXPECT_EQ(calc.NowMinutes(late), 3155039);
  // One reading must supply both date and time. Two readings could fall on either side of midnight
  // and join the old day to the new hour.
  EXPECT_EQ(early.reads(), 1);

  FakeClock leapDay({.year = 1996, .month = 2, .day = 29, .hour = 12, .minute = 30});
  // 1137600 is the start of 1 March 1996, so one day less is the start of 29 February; 12:30 adds
  // 750, giving 1136910.
  EXPECT_EQ(calc.NowMinutes(leapDay), 1137600 - 1440 + 12 * 60 + 30);
}

TEST(DaysInMonth, MonthsYearsAndOutOfRange) {
  struct Case {
    const char* name;
    std::uint16_t month, year, days;
  };
  // An impossible month or a year past the range gives 0 days, not an error. July and August stand
  // side by side because the alternation of 31 and 30 breaks there.
  const Case cases[] = {
      {"January", 1, 1997, 31},
      {"April", 4, 1997, 30},
      {"July", 7, 1997, 31},
      {"August", 8, 1997, 31},
      {"September", 9, 1997, 30},
      {"November", 11, 1997, 30},
      {"December", 12, 1997, 31},
      {"February of a leap year", 2, 1996, 29},
      {"February of a common year", 2, 1997, 28},
      {"2100 has no century exception", 2, 2100, 29},
      {"2000", 2, 2000, 29},
      {"month 0", 0, 1997, 0},
      {"month 13", 13, 1997, 0},
      {"year 10000", 1, 10000, 0},
      {"last year in range", 2, 9996, 29},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.name;
  }
}

TEST(HundredthsOfDay, CombinesThePartsWithoutWrapping) {
  struct Case {
    const char* name;
    std::int32_t hour, minute, second, hundredths;
    std::int32_t result;
  };
  // An hour is 360000 hundredths, a minute 6000 and a second 100, so one of each gives 366101. The
  // parts are not checked against their usual ranges; only the total is held within 32 bits.
  const Case cases[] = {
      {"midnight", 0, 0, 0, 0, 0},
      {"last hundredth of the day", 23, 59, 59, 99, 8639999},
      {"noon", 12, 0, 0, 0, 4320000},
      {"midnight at the end of the day is not wrapped", 24, 0, 0, 0, 8640000},
      {"one of each", 1, 1, 1, 1, 366101},
      {"negative parts are summed as they are", 0, 0, -1, 0, -100},
      {"beyond 32 bits is held at the largest value", 100000, 0, 0, 0,
       std::numeric_limits<std::int32_t>::max()},
      {"and below at the smallest", -100000, 0, 0, 0, std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HundredthsOfDay(c.hour, c.minute, c.second, c.hundredths), c.result) << c.name;
  }
}

TEST(SplitHundredths, SplitsWithoutWrapping) {
  struct Case {
    const char* name;
    std::int32_t t;
    TimeOfDay parts;
  };
  // Hours take whatever the smaller parts leave over, so they may pass 23. The largest time holds
  // 5965 hours, leaving 83647; 13 minutes leave 5647, which is 56 seconds and 47 hundredths.
  const Case cases[] = {
      {"midnight", 0, {0, 0, 0, 0}},
      {"last hundredth of the day", 8639999, {23, 59, 59, 99}},
      {"noon", 4320000, {12, 0, 0, 0}},
      {"24:00:00.00 stays hour 24", 8640000, {24, 0, 0, 0}},
      {"half past midnight and a bit", 183050, {0, 30, 30, 50}},
      {"the largest time", std::numeric_limits<std::int32_t>::max(), {5965, 13, 56, 47}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitHundredths(c.t), c.parts) << c.name;
  }
}

TEST(SplitHundredths, UndoesHundredthsOfDay) {
  // 997 shares no factor with 6000, so the steps do not settle on round seconds or minutes. The
  // last value tried is 8639005; the end of the day itself is a row in the tables above.
  for (std::int32_t t = 0; t <= 8640000; t += 997) {
    const TimeOfDay p = SplitHundredths(t);
    EXPECT_EQ(HundredthsOfDay(p.Hour, p.Minute, p.Second, p.Hundredths), t);
  }
}

TEST(To24Hour, TwelveHourFormsAndInvalidHours) {
  struct Case {
    const char* name;
    std::uint16_t hour12;
    bool isAM;
    std::uint16_t hour24;
  };
  // Hours 12 and 0 mean the same here, and the half of the day decides between 0 and 12. Anything
  // above 12 gives 99, which no real hour can equal.
  const Case cases[] = {
      {"12 a.m. is midnight", 12, true, 0},
      {"12 p.m. is noon", 12, false, 12},
      {"0 p.m. is noon too", 0, false, 12},
      {"0 a.m. stays 0", 0, true, 0},
      {"7 p.m.", 7, false, 19},
      {"11 a.m.", 11, true, 11},
      {"11 p.m.", 11, false, 23},
      {"13 a.m. is invalid", 13, true, 99},
      {"13 p.m. is invalid", 13, false, 99},
      {"65535 is invalid", 65535, false, 99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(To24Hour(c.hour12, c.isAM), c.hour24) << c.name;
  }
  EXPECT_EQ(kInvalidHour, 99);
}

TEST(To12Hour, TwentyFourHourForms) {
  struct Case {
    const char* name;
    std::uint16_t hour24;
    Hour12 result;
  };
  const Case cases[] = {
      {"midnight is 12 a.m.", 0, {12, true}},
      {"1 a.m.", 1, {1, true}},
      {"11 a.m.", 11, {11, true}},
      {"noon is 12 p.m.", 12, {12, false}},
      {"1 p.m.", 13, {1, false}},
      {"11 p.m.", 23, {11, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(To12Hour(c.hour24), c.result) << c.name;
  }
}

TEST(To12Hour, EveryHourComesBackThroughTo24Hour) {
  // The round trip holds from this side only: 0 p.m. and 12 p.m. both become 12, which comes back
  // as 12 p.m.
  for (std::uint16_t hour = 0; hour < 24; ++hour) {
    const Hour12 h = To12Hour(hour);
    EXPECT_EQ(To24Hour(h.Hour, h.IsAM), hour) << "hour " << hour;
  }
}

}  // namespace
}  // namespace horalux

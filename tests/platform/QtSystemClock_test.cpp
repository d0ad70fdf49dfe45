#include "platform/qt/QtSystemClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

// The system time is never set here: the machine's clock belongs to the
// machine. The tests check the steps around clock_settime instead.

namespace horalux {
namespace {

// Central European time with its daylight saving rules, as a rule string
// that needs no time zone database.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

timespec Utc(int year, int month, int day, int hour, int minute, int second, long nanoseconds = 0) {
  tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return timespec{timegm(&t), nanoseconds};
}

TEST(QtSystemClockTest, OutOfRangeFieldsAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::uint16_t hour, minute, second, hundredths;
    const char* reason;  // null: accepted
  };
  const Case cases[] = {
      {"midnight", 0, 0, 0, 0, nullptr},
      {"last hundredth of the day", 23, 59, 59, 99, nullptr},
      {"hour 24", 24, 0, 0, 0, "hour 24 is not in 0..23"},
      {"minute 60", 12, 60, 0, 0, "minute 60 is not in 0..59"},
      {"second 60", 12, 0, 60, 0, "second 60 is not in 0..59"},
      {"hundredths 100", 12, 0, 0, 100, "hundredths 100 are not in 0..99"},
  };
  for (const Case& c : cases) {
    const auto reason = CheckTimeOfDay(c.hour, c.minute, c.second, c.hundredths);
    if (c.reason) {
      ASSERT_TRUE(reason) << c.name;
      EXPECT_EQ(*reason, c.reason) << c.name;
    } else {
      EXPECT_FALSE(reason) << c.name << ": " << reason.value_or("");
    }
  }
}

TEST(QtSystemClockTest, TheNewMomentKeepsTheLocalDate) {
  const TimeZone zone(kCentralEurope);
  struct Case {
    const char* name;
    timespec today;
    std::uint16_t hour, minute, second, hundredths;
    timespec expected;
  };
  const Case cases[] = {
      {"winter afternoon to morning", Utc(1996, 12, 25, 14, 0, 0), 7, 30, 0, 0,
       Utc(1996, 12, 25, 6, 30, 0)},
      {"with hundredths", Utc(1996, 12, 25, 14, 0, 0), 7, 30, 5, 42,
       Utc(1996, 12, 25, 6, 30, 5, 420'000'000)},
      // 23:30 UTC on the 24th is already the 25th in Central Europe.
      {"local date differs from UTC", Utc(1996, 12, 24, 23, 30, 0), 0, 15, 0, 0,
       Utc(1996, 12, 24, 23, 15, 0)},
      {"summer time applies to the new time", Utc(2024, 3, 31, 0, 30, 0), 12, 0, 0, 0,
       Utc(2024, 3, 31, 10, 0, 0)},
  };
  for (const Case& c : cases) {
    const MomentOrReason moment =
        LocalMomentToday(c.today, c.hour, c.minute, c.second, c.hundredths);
    ASSERT_TRUE(moment.moment) << c.name << ": " << moment.reason;
    EXPECT_EQ(moment.moment->tv_sec, c.expected.tv_sec) << c.name;
    EXPECT_EQ(moment.moment->tv_nsec, c.expected.tv_nsec) << c.name;
  }
}

TEST(QtSystemClockTest, ATimeInTheGapOfTheSpringChangeDoesNotExist) {
  const TimeZone zone(kCentralEurope);
  const MomentOrReason moment = LocalMomentToday(Utc(2024, 3, 31, 12, 0, 0), 2, 30, 0, 0);
  EXPECT_FALSE(moment.moment);
  EXPECT_EQ(moment.reason, "02:30:00 does not exist today (daylight saving time change)");
}

TEST(QtSystemClockTest, LocalDateTimeHasHundredths) {
  const TimeZone zone(kCentralEurope);
  const DateTime expected{1996, 3, 5, 13, 12, 9, 87};
  EXPECT_EQ(LocalDateTime(Utc(1996, 3, 5, 12, 12, 9, 879'999'999)), expected);
}

TEST(QtSystemClockTest, NowIsTheLocalTime) {
  QtSystemClock clock;
  timespec before{};
  clock_gettime(CLOCK_REALTIME, &before);
  const DateTime now = clock.Now();
  timespec after{};
  clock_gettime(CLOCK_REALTIME, &after);
  const DateTime low = LocalDateTime(timespec{before.tv_sec, 0});
  const DateTime high = LocalDateTime(timespec{after.tv_sec, 0});
  auto key = [](const DateTime& d) {
    return std::tuple(d.year, d.month, d.day, d.hour, d.minute, d.second);
  };
  EXPECT_LE(key(low), key(now));
  EXPECT_LE(key(now), key(high));
  EXPECT_LE(now.hundredths, 99);
}

TEST(QtSystemClockTest, TickCountCountsMilliseconds) {
  QtSystemClock clock;
  const std::uint32_t first = clock.TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::uint32_t elapsed = clock.TickCount() - first;
  EXPECT_GE(elapsed, 30u);
  EXPECT_LT(elapsed, 5000u);
}

}  // namespace
}  // namespace horalux

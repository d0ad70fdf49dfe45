/*
 * Checks how UTC instants become local dates and microseconds of the day, how D-Bus error replies
 * become causes and reasons, and how the clock object answers. The conversion cases fix the
 * process's time zone for their scope, so their expected values don't depend on the machine. The
 * cases that read the running clock keep the machine's zone and compare against bounds instead of
 * exact values. Requests to the time service answer through callbacks, which arrive only once the
 * event loop runs.
 */
#include "platform/qt/QtSystemClock.h"

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "tests/platform/QtTestSupport.h"

// The system time is never set here: the machine's clock belongs to the
// machine, and the program moves it only through the desktop's time
// service. The tests against a fake service on a private bus are in
// tests/timeservice/.

namespace horalux {
namespace {

// Central European time with its daylight saving rules, as a rule string
// that needs no time zone database.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// Sets the process-wide TZ for one scope and puts the old state back, so an instance must outlive
// the conversions that rely on it.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // Copied into a string, because the setenv below may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      // An unset TZ means the system's default zone, whereas an empty one would not, so the two
      // are restored differently.
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// timegm reads the fields as UTC whatever TZ says. March 1996 is stored as tm_year 96 and tm_mon
// 2.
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

TEST(QtSystemClockTest, LocalDateTimeHasHundredths) {
  const TimeZone zone(kCentralEurope);
  // On 5 March summer time has not begun, so 12:12:09 UTC is 13:12:09 local. The 879'999'999 ns
  // are cut, not rounded, to 87 hundredths.
  const DateTime expected{1996, 3, 5, 13, 12, 9, 87};
  EXPECT_EQ(LocalDateTime(Utc(1996, 3, 5, 12, 12, 9, 879'999'999)), expected);
}

TEST(QtSystemClockTest, TheTimeOfDayToTheMicrosecond) {
  const TimeZone zone(kCentralEurope);
  EXPECT_EQ(LocalMicrosecondsOfDay(Utc(1996, 3, 5, 12, 12, 9, 879'999'999)),
            ((13 * 60 + 12) * 60 + 9) * 1'000'000LL + 879'999);
  // Just after local midnight, which is 23:00 UTC the day before.
  EXPECT_EQ(LocalMicrosecondsOfDay(Utc(1996, 3, 4, 23, 0, 0, 1000)), 1);
}

TEST(QtSystemClockTest, ErrorRepliesOfTheTimeServiceInTheProgramsTerms) {
  using Cause = TimeServiceError::Cause;
  struct Case {
    const char* name;
    const char* message;
    Cause cause;
    const char* reason;
  };
  // With an empty message, the reason for a refusal falls back on the error's name, as the
  // AccessDenied row shows.
  const Case cases[] = {
      {"org.freedesktop.DBus.Error.ServiceUnknown", "The name is not activatable",
       Cause::NoTimeService, ""},
      {"org.freedesktop.DBus.Error.NameHasNoOwner", "", Cause::NoTimeService, ""},
      {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
       "Automatic time synchronization is enabled", Cause::NetworkTime, ""},
      {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
       "Interactive authentication required.", Cause::Refused,
       "the system did not allow this user to set the time (Interactive authentication required.)"},
      {"org.freedesktop.DBus.Error.AccessDenied", "", Cause::Refused,
       "the system did not allow this user to set the time "
       "(org.freedesktop.DBus.Error.AccessDenied)"},
      {"org.freedesktop.DBus.Error.NoReply", "Did not receive a reply.", Cause::NoAnswer,
       "the system's time service did not answer"},
      {"org.freedesktop.DBus.Error.InvalidArgs", "Invalid time", Cause::Refused,
       "the system's time service refused (Invalid time)"},
  };
  for (const Case& c : cases) {
    const TimeServiceError error =
        TimeServiceErrorOf(QString::fromUtf8(c.name), QString::fromUtf8(c.message));
    EXPECT_EQ(error.cause, c.cause) << c.name;
    EXPECT_EQ(error.reason, c.reason) << c.name;
  }
}

TEST(QtSystemClockTest, WithoutASystemBusThereIsNoTimeService) {
  // An address where no bus listens, set before the first use of the
  // system bus in this process.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/horalux-test-bus", 1);
  QtSystemClock clock;
  std::optional<TimeStepResult> step;
  std::optional<NetworkTimeResult> networkTime;
  // Both requests are pending together, and each callback writes to a local of this test.
  clock.StepTime(1'000'000, true, [&](TimeStepResult r) { step = std::move(r); });
  clock.QueryNetworkTime([&](NetworkTimeResult r) { networkTime = std::move(r); });
  EXPECT_FALSE(step) << "answered from inside the call";
  ASSERT_TRUE(PumpUntil([&] { return step && networkTime; }));
  ASSERT_FALSE(*step);
  EXPECT_EQ(step->error().cause, TimeServiceError::Cause::NoTimeService);
  ASSERT_FALSE(*networkTime);
  EXPECT_EQ(networkTime->error().cause, TimeServiceError::Cause::NoTimeService);
}

TEST(QtSystemClockTest, NowIsTheLocalTime) {
  QtSystemClock clock;
  timespec before{};
  clock_gettime(CLOCK_REALTIME, &before);
  const DateTime now = clock.Now();
  timespec after{};
  clock_gettime(CLOCK_REALTIME, &after);
  // Dropping the nanoseconds and leaving hundredths out of the key compares whole seconds, so a
  // second that turns between the readings still passes.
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
  // Unsigned subtraction stays right across a wrap: 10 - 0xFFFFFFF6 gives 20.
  const std::uint32_t elapsed = clock.TickCount() - first;
  EXPECT_GE(elapsed, 30u);
  // Loose enough for a busy machine, yet a count in microseconds would exceed it, with at least
  // 30'000.
  EXPECT_LT(elapsed, 5000u);
}

}  // namespace
}  // namespace horalux

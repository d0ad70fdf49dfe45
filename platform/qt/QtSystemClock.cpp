/*
 * Reads the kernel's clocks and turns them into local calendar time or plain microsecond counts.
 * The two local readings share one conversion, so the date and the microseconds of the day follow
 * the same time zone rules.
 */
#include "platform/qt/QtSystemClock.h"

#include "idlehook/TickCount.h"

namespace horalux {

DateTime LocalDateTime(const timespec& moment) {
  tm local{};
  const time_t seconds = moment.tv_sec;
  localtime_r(&seconds, &local);
  DateTime now;
  // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  now.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  now.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  now.day = static_cast<std::uint16_t>(local.tm_mday);
  now.hour = static_cast<std::uint16_t>(local.tm_hour);
  now.minute = static_cast<std::uint16_t>(local.tm_min);
  // A leap second shows as the last second of its minute.
  now.second = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  now.hundredths = static_cast<std::uint16_t>(moment.tv_nsec / 10'000'000L);
  return now;
}

std::int64_t LocalMicrosecondsOfDay(const timespec& moment) {
  const DateTime local = LocalDateTime(moment);
  // The fraction comes from tv_nsec rather than from the rounded hundredths: 01:02:03 and
  // 4,000,000 ns gives 3723 seconds, then 3,723,004,000 microseconds.
  const std::int64_t seconds = (local.hour * 60 + local.minute) * 60 + local.second;
  return seconds * 1'000'000 + moment.tv_nsec / 1000;
}

DateTime QtSystemClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return LocalDateTime(now);
}

std::int64_t QtSystemClock::TimeOfDayMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return LocalMicrosecondsOfDay(now);
}

namespace {

std::int64_t Microseconds(clockid_t id) {
  // Widened to 64 bits before multiplying, so the product cannot overflow a narrower time_t.
  timespec now{};
  clock_gettime(id, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace

std::int64_t QtSystemClock::UtcMicroseconds() { return Microseconds(CLOCK_REALTIME); }

std::int64_t QtSystemClock::RunningMicroseconds() { return Microseconds(CLOCK_BOOTTIME); }

// The count IDLEHOOK reports its times on.
std::uint32_t QtSystemClock::TickCount() { return MonotonicTickCount(); }

}  // namespace horalux

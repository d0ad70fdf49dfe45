#include "platform/qt/QtSystemClock.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "idlehook/TickCount.h"

namespace horalux {
namespace {

std::string ErrnoText(int error) {
  char buffer[256] = {};
  // The GNU strerror_r returns its text, which need not be in the buffer.
  return std::string(strerror_r(error, buffer, sizeof buffer));
}

std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

std::optional<std::string> CheckTimeOfDay(std::uint16_t hour, std::uint16_t minute,
                                          std::uint16_t second, std::uint16_t hundredths) {
  if (hour > 23) return "hour " + std::to_string(hour) + " is not in 0..23";
  if (minute > 59) return "minute " + std::to_string(minute) + " is not in 0..59";
  if (second > 59) return "second " + std::to_string(second) + " is not in 0..59";
  if (hundredths > 99) return "hundredths " + std::to_string(hundredths) + " are not in 0..99";
  return std::nullopt;
}

MomentOrReason LocalMomentToday(const timespec& today, std::uint16_t hour, std::uint16_t minute,
                                std::uint16_t second, std::uint16_t hundredths) {
  tm local{};
  const time_t seconds = today.tv_sec;
  if (!localtime_r(&seconds, &local)) return {std::nullopt, ErrnoText(errno)};
  const int day = local.tm_mday;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // Let the time zone rules decide whether daylight saving time applies at
  // the new time of day; it can differ from now on the day of a change.
  local.tm_isdst = -1;
  const time_t target = mktime(&local);
  if (target == static_cast<time_t>(-1)) return {std::nullopt, "the time cannot be represented"};
  // mktime moves a time in the gap of a change to daylight saving time to
  // another hour; such a time of day does not exist today.
  if (local.tm_mday != day || local.tm_hour != hour || local.tm_min != minute ||
      local.tm_sec != second) {
    return {std::nullopt, TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second) +
                              " does not exist today (daylight saving time change)"};
  }
  return {timespec{target, static_cast<long>(hundredths) * 10'000'000L}, {}};
}

DateTime LocalDateTime(const timespec& moment) {
  tm local{};
  const time_t seconds = moment.tv_sec;
  localtime_r(&seconds, &local);
  DateTime now;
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

DateTime QtSystemClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return LocalDateTime(now);
}

SetTimeResult QtSystemClock::SetTimeOfDay(std::uint16_t hour, std::uint16_t minute,
                                          std::uint16_t second, std::uint16_t hundredths) {
  if (auto reason = CheckTimeOfDay(hour, minute, second, hundredths)) return {false, *reason};
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return {false, ErrnoText(errno)};
  const MomentOrReason target = LocalMomentToday(now, hour, minute, second, hundredths);
  if (!target.moment) return {false, target.reason};
  if (clock_settime(CLOCK_REALTIME, &*target.moment) != 0) return {false, ErrnoText(errno)};
  return {true, {}};
}

// The count IDLEHOOK reports its times on.
std::uint32_t QtSystemClock::TickCount() { return MonotonicTickCount(); }

}  // namespace horalux

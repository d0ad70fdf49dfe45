#pragma once

// The system's date and time, its millisecond tick count, and the desktop's
// time service, through which the clock is moved.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "shell/framework/Result.h"

namespace horalux {

// Local date and time as the system clock reports them.
struct DateTime {
  std::uint16_t year = 0;
  std::uint16_t month = 0;  // 1..12
  std::uint16_t day = 0;    // 1..31
  std::uint16_t hour = 0;   // 0..23
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t hundredths = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Why the time service did not move the clock.
struct TimeServiceError {
  enum class Cause {
    NoTimeService,  // no system bus, or no time service on it
    NetworkTime,    // network time synchronisation keeps the clock
    Refused,        // the service said no: no authorisation, no answer, ...
  };
  Cause cause = Cause::Refused;
  // For Refused, the reason in words, from the service where it gave one.
  std::string reason;
  friend bool operator==(const TimeServiceError&, const TimeServiceError&) = default;
};

using TimeStepResult = Result<void, TimeServiceError>;
using NetworkTimeResult = Result<bool, TimeServiceError>;

class SystemClock {
 public:
  virtual ~SystemClock() = default;

  virtual DateTime Now() = 0;
  // The local time of day in microseconds, 0 .. 86,399,999,999: the reading
  // of Now() to the microsecond, for steps that must not lose the
  // hundredths' remainder.
  virtual std::int64_t TimeOfDayMicroseconds() {
    const DateTime now = Now();
    return ((static_cast<std::int64_t>(now.hour) * 60 + now.minute) * 60 + now.second) * 1'000'000 +
           static_cast<std::int64_t>(now.hundredths) * 10'000;
  }

  // The moment Now() reads, as microseconds since 1 January 1970 00:00 UTC:
  // what the rules of the local time zone (daylight saving, a new zone)
  // turn into the local reading. By default the local reading is taken
  // back through those rules, which cannot tell the two passes of a
  // repeated hour apart; a platform that knows the moment says it.
  virtual std::int64_t UtcMicroseconds() {
    const DateTime now = Now();
    std::tm local{};
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month - 1;
    local.tm_mday = now.day;
    local.tm_hour = now.hour;
    local.tm_min = now.minute;
    local.tm_sec = now.second;
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local)) * 1'000'000 +
           static_cast<std::int64_t>(now.hundredths) * 10'000;
  }

  // Asks the desktop's time service to move the clock, date and time
  // together, by this many microseconds (forward when positive), counted
  // from wherever the clock is when the service acts. The service may ask
  // the user for an authorisation first. The answer comes later through
  // done, from the message loop (a modal dialog's loop included), never
  // from inside this call; answers still due when the clock goes are
  // dropped.
  virtual void StepTime(std::int64_t microseconds, std::function<void(TimeStepResult)> done) = 0;
  // Asks whether network time synchronisation keeps the clock, which
  // leaves no room for setting it by hand; answered as StepTime is.
  virtual void QueryNetworkTime(std::function<void(NetworkTimeResult)> done) = 0;

  // Milliseconds since some fixed moment, wrapping at 2^32; differences are
  // taken in 32-bit arithmetic.
  virtual std::uint32_t TickCount() = 0;
};

}  // namespace horalux

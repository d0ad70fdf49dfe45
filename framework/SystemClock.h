#pragma once

// The system's date and time, its millisecond tick count, and the desktop's
// time service, through which the clock is moved.

#include <cstdint>
#include <functional>
#include <string>

#include "framework/Result.h"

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
    Refused,        // the service said no: no authorisation, a bad request, ...
    // No answer came in time. The service may still act on the request
    // later, so whether the clock moved is not known.
    NoAnswer,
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

  // The wall clock as microseconds since 1 January 1970 00:00 UTC: the same
  // instant reads the same whatever the time zone or daylight saving, so
  // spans of days between settings are measured on it. The default reads
  // Now() as if local time were UTC.
  virtual std::int64_t UtcMicroseconds() {
    const DateTime now = Now();
    // Days from 1 January 1970 of a proleptic Gregorian date.
    const std::int64_t y = static_cast<std::int64_t>(now.year) - (now.month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t m = now.month;
    const std::int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + now.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = era * 146097 + dayOfEra - 719468;
    return days * 86'400'000'000 + TimeOfDayMicroseconds();
  }
  // Microseconds on a count that no setting of the wall clock moves and
  // that goes on while the machine sleeps, from some fixed moment. Set
  // against UtcMicroseconds it shows how far the wall clock was stepped.
  // The default extends the tick count, which wraps after 49.7 days and
  // stands still in sleep on some systems.
  virtual std::int64_t RunningMicroseconds() {
    return static_cast<std::int64_t>(TickCount()) * 1000;
  }

  // Asks the desktop's time service to move the clock, date and time
  // together, by this many microseconds (forward when positive), counted
  // from wherever the clock is when the service acts. With interactive the
  // service may ask the user for an authorisation first; without, it
  // decides on the rights the user already has and asks nobody, as a step
  // nobody asked for at login must. The answer comes later through done,
  // from the message loop (a modal dialog's loop included), never from
  // inside this call; answers still due when the clock goes are dropped.
  virtual void StepTime(std::int64_t microseconds, bool interactive,
                        std::function<void(TimeStepResult)> done) = 0;
  // Asks whether network time synchronisation keeps the clock, which
  // leaves no room for setting it by hand; answered as StepTime is.
  virtual void QueryNetworkTime(std::function<void(NetworkTimeResult)> done) = 0;

  // Milliseconds since some fixed moment, wrapping at 2^32; differences are
  // taken in 32-bit arithmetic.
  virtual std::uint32_t TickCount() = 0;
};

}  // namespace horalux

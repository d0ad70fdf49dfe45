#pragma once

// The time of the platform double: a local wall clock and the 32-bit tick
// count, which move forward together and only when a test says so. The
// machine's own clock is never read or set.

#include <cstdint>

#include "framework/SystemClock.h"

namespace horalux {

class FakeClock {
 public:
  // Starts on Tuesday 5 March 1996 at 10:00:00.00 with a tick count of
  // 100000, so that a test which forgets to set the time still gets a
  // plausible one.
  FakeClock();

  DateTime Now() const;
  // An impossible date or time fails the test and leaves the clock alone.
  void SetNow(const DateTime& now);

  std::uint32_t TickCount() const { return tickBase_ + static_cast<std::uint32_t>(elapsed_); }
  // Sets the tick count without moving the wall clock, for instance just
  // before the 2^32 wrap.
  void SetTickCount(std::uint32_t ticks) {
    tickBase_ = ticks - static_cast<std::uint32_t>(elapsed_);
  }

  // Milliseconds since the clock was made; it never wraps, so the double
  // schedules its timers on it.
  std::uint64_t Elapsed() const { return elapsed_; }

  // Moves the tick count and the wall clock forward together; days, months
  // and years carry over as on the calendar.
  void Move(std::uint64_t milliseconds);

  // The wall clock as microseconds since 1 January 1970 00:00 UTC. By
  // default the double has no time zone, so local time is UTC; following
  // the zone (see FollowZone), this is the moment whose local reading the
  // process's zone rules give.
  std::int64_t WallMicroseconds() const { return wallUs_; }

  // The local time of day to the microsecond.
  std::int64_t TimeOfDayMicroseconds() const;

  // Moves the wall clock, date and time together, by this many
  // microseconds, as the time service does; the tick count stays.
  void Step(std::int64_t microseconds);

  // By default the clock holds a local reading and knows no zone. Following
  // the zone, it holds the moment, and its local reading comes from the
  // process's zone rules (TZ), as the real clock's does, so a test can play
  // daylight-saving nights and zone changes. Switching keeps the local
  // reading.
  void FollowZone(bool follow);
  // Sets the moment, in seconds since 1970 UTC; for a clock that follows
  // the zone.
  void SetUtcSeconds(std::int64_t seconds);

 private:
  // Following the zone: sets the moment to these seconds (with the
  // hundredths of wanted) when its local reading is wanted; false, and
  // nothing changed, otherwise.
  bool TrySetMoment(std::int64_t seconds, const DateTime& wanted);

  // Local time as microseconds since 1 January 1970 00:00, or, following
  // the zone, the moment as microseconds since 1970 UTC.
  std::int64_t wallUs_ = 0;
  bool followZone_ = false;
  std::uint64_t elapsed_ = 0;
  std::uint32_t tickBase_ = 0;
};

}  // namespace horalux

#pragma once

// When the alarm falls due next, as a moment rather than a reading of the
// clock. The alarm time is a local time of day; the rules of the local
// time zone (those the C library has for TZ or /etc/localtime) turn each
// day's alarm time into a moment, and the alarm rings once for each:
// - a time that a spring-forward night skips rings at the first moment
//   after the gap (02:30 rings at 03:00:00 when the clock jumps from 02:00
//   to 03:00);
// - a time that an autumn night repeats rings at its first pass only;
// - the clock set back before a time that has rung does not ring it again,
//   set back before one that has not rung yet rings it when reached;
// - a time that a forward step or a sleep skipped rings late when it is no
//   more than kLateRingLimit behind; further behind, it does not ring but
//   is reported as missed, once;
// - a new zone moves the moments: the alarm follows the new local time.
// Moments are whole seconds since 1970 UTC; a local time is the count of
// LocalSeconds (framework/DateCalc.h): local days since 1970 times
// 86400 plus the second of the day.

#include <cstdint>
#include <optional>

#include "hands/Alarm.h"

namespace horalux {

// The local reading of a moment, as local seconds.
std::int64_t LocalSecondsOfMoment(std::int64_t moment);

// The first moment whose local reading is `local`; for a reading that a
// spring-forward gap skips, the first moment after the gap.
std::int64_t FirstMomentOfLocal(std::int64_t local);

// One time the alarm falls due.
struct AlarmDue {
  std::int64_t moment = 0;  // seconds since 1970 UTC
  std::int64_t local = 0;   // the alarm time it stands for, as local seconds
  friend bool operator==(const AlarmDue&, const AlarmDue&) = default;
};

// The first time the alarm falls due after `after` (a moment), leaving out
// the alarm time `skip` (local seconds); none when the alarm is off or its
// time is not a time of day.
std::optional<AlarmDue> NextAlarmDue(const AlarmTime& alarm, std::int64_t after,
                                     std::optional<std::int64_t> skip = std::nullopt);

// How late an alarm may ring after a forward step or a sleep skipped it.
inline constexpr std::int64_t kLateRingLimit = 15 * 60;

class AlarmSchedule {
 public:
  // What a look at the clock found due.
  struct Outcome {
    int rings = 0;  // alarm times to ring now
    // The latest alarm time (local seconds) that was skipped by more than
    // kLateRingLimit, to report once.
    std::optional<std::int64_t> missed;
  };

  // Works out the next due time from `now` afresh: after a change of the
  // alarm settings (forgetRung: the new alarm has not rung), after the
  // clock moved or the zone changed (the time last rung is not rung again).
  void Recompute(const AlarmTime& alarm, std::int64_t now, bool forgetRung);
  // Everything that fell due up to `now`: rung, late or missed. The due
  // time then moves on. Alarm settings other than those of the last
  // Recompute count as changed: the due time is worked out afresh first,
  // from the second before now.
  Outcome Check(const AlarmTime& alarm, std::int64_t now);

  const std::optional<AlarmDue>& Due() const { return due_; }

 private:
  std::optional<AlarmDue> due_;
  // The alarm settings the due time was worked out for.
  std::optional<AlarmTime> for_;
  // The alarm time rung (or reported) last, as local seconds.
  std::optional<std::int64_t> rung_;
};

}  // namespace horalux

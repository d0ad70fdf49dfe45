#include "hands/AlarmSchedule.h"

#include <ctime>

namespace horalux {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Further than any zone's offset from UTC, so that the offsets found this
// far before and after a local reading are those of either side of a
// change near it.
constexpr std::int64_t kBeyondAnyOffset = 36 * 3600;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The zone's offset from UTC at a moment, in seconds (east positive).
std::int64_t OffsetAt(std::int64_t moment) {
  const time_t t = static_cast<time_t>(moment);
  tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

}  // namespace

std::int64_t LocalSecondsOfMoment(std::int64_t moment) { return moment + OffsetAt(moment); }

std::int64_t FirstMomentOfLocal(std::int64_t local) {
  const std::int64_t before = OffsetAt(local - kBeyondAnyOffset);
  const std::int64_t after = OffsetAt(local + kBeyondAnyOffset);
  std::optional<std::int64_t> first;
  for (const std::int64_t offset : {before, after}) {
    const std::int64_t moment = local - offset;
    if (LocalSecondsOfMoment(moment) == local && (!first || moment < *first)) first = moment;
  }
  if (first) return *first;
  // No moment reads `local`: it lies in a gap, where the offset grows from
  // `before` to `after`. The gap ends at the change of offset, the first
  // moment that reads later than `local`.
  std::int64_t low = local - after;    // reads earlier than local
  std::int64_t high = local - before;  // reads later than local
  if (high <= low) return local - before;
  while (high - low > 1) {
    const std::int64_t middle = low + (high - low) / 2;
    if (LocalSecondsOfMoment(middle) > local) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return high;
}

std::optional<AlarmDue> NextAlarmDue(const AlarmTime& alarm, std::int64_t after,
                                     std::optional<std::int64_t> skip) {
  if (!alarm.on) return std::nullopt;
  const SecondsOfDay seconds = AlarmSecondsOfDay(alarm);
  const std::int64_t today = FloorDiv(LocalSecondsOfMoment(after), kSecondsPerDay);
  std::optional<AlarmDue> next;
  // From yesterday, whose late alarm time a gap may push past `after`, to
  // the day after tomorrow, past any zone's offset.
  for (std::int64_t day = today - 1; day <= today + 2; ++day) {
    for (int i = 0; i < seconds.count; ++i) {
      const std::int64_t local = day * kSecondsPerDay + seconds.second[i];
      if (skip && *skip == local) continue;
      const std::int64_t moment = FirstMomentOfLocal(local);
      if (moment > after && (!next || moment < next->moment)) next = AlarmDue{moment, local};
    }
  }
  return next;
}

void AlarmSchedule::Recompute(const AlarmTime& alarm, std::int64_t now, bool forgetRung) {
  if (forgetRung) rung_.reset();
  for_ = alarm;
  due_ = NextAlarmDue(alarm, now, rung_);
}

AlarmSchedule::Outcome AlarmSchedule::Check(const AlarmTime& alarm, std::int64_t now) {
  Outcome outcome;
  if (for_ != alarm) Recompute(alarm, now - 1, true);
  if (!alarm.on) {
    due_.reset();
    return outcome;
  }
  // The alarm times passed, one by one; a jump of days reports the last
  // one only.
  for (int times = 0; due_ && due_->moment <= now; ++times) {
    if (times == 8) {
      outcome.missed = due_->local;
      rung_ = due_->local;
      due_ = NextAlarmDue(alarm, now, rung_);
      break;
    }
    if (now - due_->moment <= kLateRingLimit) {
      ++outcome.rings;
    } else {
      outcome.missed = due_->local;
    }
    rung_ = due_->local;
    due_ = NextAlarmDue(alarm, due_->moment, rung_);
  }
  return outcome;
}

}  // namespace horalux

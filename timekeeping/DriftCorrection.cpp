#include "timekeeping/DriftCorrection.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "resources/StringTable.h"
#include "timekeeping/TimeService.h"

namespace horalux {
namespace {

constexpr double kMinutesPerDay = 1440.0;
constexpr double kLearnFromDays = 1.0;    // more than this
constexpr double kLearnUntilDays = 28.0;  // less than this
constexpr std::uint16_t kCycleLimit = 2;

// The largest rate a setting can teach: half a day's error over just
// over one day. A larger one comes from a damaged file and is not applied.
constexpr std::int64_t kLargestCorrection = kHundredthsPerDay / 2;

// 1 January 1994 00:00 UTC in seconds since 1970.
constexpr std::int64_t kBaseUtcSeconds = 757'382'400;

// Nearest integer, halves to the even neighbour (the default rounding
// mode).
double RoundHalfEven(double value) { return std::nearbyint(value); }

// The days from one stored minute count to another; both are any 32-bit
// values, so the difference is taken in 64 bits.
double DaysBetween(std::int32_t from, std::int32_t to) {
  return static_cast<double>(static_cast<std::int64_t>(to) - from) / kMinutesPerDay;
}

}  // namespace

std::int32_t UtcMinutesNow(SystemClock& clock) {
  const std::int64_t us = clock.UtcMicroseconds() - kBaseUtcSeconds * 1'000'000;
  // Whole minutes, rounded down also before the base.
  std::int64_t minutes = us / 60'000'000;
  if (us % 60'000'000 < 0) --minutes;
  if (minutes > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (minutes < 0) return 0;
  return static_cast<std::int32_t>(minutes);
}

std::int32_t SettingError(std::int32_t enteredTime, std::int32_t systemTimeAtSet) {
  std::int64_t error = static_cast<std::int64_t>(enteredTime) - systemTimeAtSet;
  error %= kHundredthsPerDay;
  if (error > kHundredthsPerDay / 2) error -= kHundredthsPerDay;
  if (error <= -kHundredthsPerDay / 2) error += kHundredthsPerDay;
  return static_cast<std::int32_t>(error);
}

std::string LearnCorrection(DriftRecord& record, SystemClock& clock, std::int32_t enteredTime,
                            std::int32_t systemTimeAtSet) {
  record.LastCorrectionDay = clock.Now().day;
  const std::int32_t nowMinutes = UtcMinutesNow(clock);
  double days = 0.0;
  if (record.NoSettingYet) {
    record.NoSettingYet = false;
  } else {
    days = DaysBetween(record.LastSetMinutes, nowMinutes);
  }
  record.LastSetMinutes = nowMinutes;
  record.LastCorrectedMinutes = nowMinutes;

  std::string text;
  if (days > kLearnFromDays && days < kLearnUntilDays && record.SettingsInCycle < kCycleLimit) {
    record.Correction =
        static_cast<std::int32_t>(RoundHalfEven(SettingError(enteredTime, systemTimeAtSet) / days));
    char number[32];
    std::snprintf(number, sizeof number, "%6.2f", days);
    text = LoadString(IDS_DAYS_ELAPSED, kMessageLimit) + number +
           LoadString(IDS_CORRECTION_SET, kMessageLimit);
  } else {
    record.SettingsInCycle = 0;
    record.Correction = 0;
    text = LoadString(IDS_SET_AGAIN, kMessageLimit);
  }
  ++record.SettingsInCycle;
  return text;
}

void EndLearningCycle(DriftRecord& record, SystemClock& clock) {
  record.NoSettingYet = true;
  record.SettingsInCycle = 0;
  record.LastCorrectedMinutes = UtcMinutesNow(clock);
  record.LastCorrectionDay = clock.Now().day;
}

std::optional<DueCorrection> DueStartupCorrection(const DriftRecord& record, SystemClock& clock) {
  const DateTime now = clock.Now();
  if (now.day == record.LastCorrectionDay) return std::nullopt;
  const std::int64_t rate = record.Correction;
  if (rate == 0 || rate > kLargestCorrection || rate < -kLargestCorrection) return std::nullopt;
  DueCorrection due;
  due.nowMinutes = UtcMinutesNow(clock);
  due.today = now.day;
  const double days = DaysBetween(record.LastCorrectedMinutes, due.nowMinutes);
  // A date moved back gives no time to correct for: only the reference
  // moves.
  if (days <= 0.0) return due;
  if (days > kLongestCorrectedDays) {
    due.tooLarge = true;
    return due;
  }
  // At most 366 days of half a day each: far inside 64 bits.
  due.stepHundredths = static_cast<std::int64_t>(RoundHalfEven(days * static_cast<double>(rate)));
  if (due.stepHundredths > kLargestStartupStepHundredths ||
      due.stepHundredths < -kLargestStartupStepHundredths) {
    due.tooLarge = true;
    return due;
  }
  // A step that rounds to nothing waits for a later start, which makes it
  // up with the days still to come.
  if (due.stepHundredths == 0) return std::nullopt;
  return due;
}

std::string TooLargeText(const DueCorrection& due) {
  char text[320];
  if (due.stepHundredths == 0) {
    std::snprintf(text, sizeof text,
                  "The drift correction of the clock was not made at this start: the last one "
                  "lies more than %d days back. Set the time to check the clock.",
                  static_cast<int>(kLongestCorrectedDays));
  } else {
    std::snprintf(text, sizeof text,
                  "The drift correction of the clock was not made at this start: it would have "
                  "moved the clock by %+.2f seconds, more than an hour. Set the time to check "
                  "the clock.",
                  static_cast<double>(due.stepHundredths) / 100.0);
  }
  return text;
}

StartupCorrection ApplyCorrection(DriftRecord& record, SystemClock& clock, ClockSteps& steps,
                                  const std::function<bool()>& save,
                                  std::function<void(const TimeStepResult&)> landed,
                                  DueCorrection* seen) {
  const std::optional<DueCorrection> due = DueStartupCorrection(record, clock);
  if (!due) return StartupCorrection::NotDue;
  if (seen != nullptr) *seen = *due;
  const std::int32_t oldMinutes = record.LastCorrectedMinutes;
  const std::uint16_t oldDay = record.LastCorrectionDay;
  record.LastCorrectedMinutes = due->nowMinutes;
  record.LastCorrectionDay = due->today;
  if (due->tooLarge) return StartupCorrection::TooLarge;
  if (due->stepHundredths == 0) return StartupCorrection::ReferenceMoved;
  if (!save()) {
    record.LastCorrectedMinutes = oldMinutes;
    record.LastCorrectionDay = oldDay;
    return StartupCorrection::NotSaved;
  }
  const std::int64_t step = due->stepHundredths * 10'000;
  steps.Step([step]() -> std::optional<std::int64_t> { return step; }, /*interactive=*/false,
             [&record, oldMinutes, reference = due->nowMinutes,
              landed = std::move(landed)](TimeStepResult result) {
               using Cause = TimeServiceError::Cause;
               // Only a step that certainly did not land is made up later,
               // and only while nothing else has moved the reference since.
               if (!result &&
                   (result.error().cause == Cause::Refused ||
                    result.error().cause == Cause::NoTimeService) &&
                   record.LastCorrectedMinutes == reference) {
                 record.LastCorrectedMinutes = oldMinutes;
               }
               landed(result);
             });
  return StartupCorrection::StepAsked;
}

}  // namespace horalux

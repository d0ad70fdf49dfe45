#include "timekeeping/DriftCorrection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "resources/StringTable.h"
#include "shell/Settings.h"
#include "timekeeping/DateCalc.h"
#include "timekeeping/TimeService.h"

namespace horalux {
namespace {

constexpr double kMinutesPerDay = 1440.0;
constexpr double kLearnFromDays = 1.0;    // more than this
constexpr double kLearnUntilDays = 28.0;  // less than this
constexpr std::uint16_t kCycleLimit = 2;

// The largest rate a setting can teach: half a day's error over just
// over one day. A larger one comes from a damaged file and is not applied.
constexpr std::int32_t kLargestCorrection = kHundredthsPerDay / 2;

// Nearest integer, halves to the even neighbour (the default rounding
// mode).
double RoundHalfEven(double value) { return std::nearbyint(value); }

std::int32_t MinutesOf(const DateTime& now) {
  return DateCalc{}.MinutesSinceBase(now.day, now.month, now.year, now.hour, now.minute);
}

}  // namespace

std::int32_t SettingError(std::int32_t enteredTime, std::int32_t systemTimeAtSet) {
  std::int64_t error = static_cast<std::int64_t>(enteredTime) - systemTimeAtSet;
  while (error > kHundredthsPerDay / 2) error -= kHundredthsPerDay;
  while (error <= -kHundredthsPerDay / 2) error += kHundredthsPerDay;
  return static_cast<std::int32_t>(error);
}

std::string LearnCorrection(Settings& settings, SystemClock& clock, std::int32_t enteredTime,
                            std::int32_t systemTimeAtSet) {
  const DateTime now = clock.Now();
  settings.LastCorrectionDay = now.day;
  const std::int32_t nowMinutes = MinutesOf(now);
  double days = 0.0;
  if (settings.NoSettingYet) {
    settings.NoSettingYet = false;
  } else {
    days = (static_cast<double>(nowMinutes) - settings.LastSetMinutes) / kMinutesPerDay;
  }
  settings.LastSetMinutes = nowMinutes;
  settings.LastCorrectedMinutes = nowMinutes;

  std::string text;
  if (days > kLearnFromDays && days < kLearnUntilDays && settings.SettingsInCycle < kCycleLimit) {
    settings.Correction =
        static_cast<std::int32_t>(RoundHalfEven(SettingError(enteredTime, systemTimeAtSet) / days));
    char number[32];
    std::snprintf(number, sizeof number, "%6.2f", days);
    text = LoadString(IDS_DAYS_ELAPSED, 140) + number + LoadString(IDS_CORRECTION_SET, 140);
  } else {
    settings.SettingsInCycle = 0;
    settings.Correction = 0;
    text = LoadString(IDS_SET_AGAIN, 140);
  }
  ++settings.SettingsInCycle;
  return text;
}

std::optional<DueCorrection> DueStartupCorrection(const Settings& settings, SystemClock& clock) {
  const DateTime now = clock.Now();
  if (now.day == settings.LastCorrectionDay) return std::nullopt;
  if (settings.Correction == 0 || std::abs(settings.Correction) > kLargestCorrection) {
    return std::nullopt;
  }
  DueCorrection due;
  due.nowMinutes = MinutesOf(now);
  due.today = now.day;
  const double days =
      (static_cast<double>(due.nowMinutes) - settings.LastCorrectedMinutes) / kMinutesPerDay;
  // A date moved back gives no time to correct for: only the reference
  // moves.
  if (days <= 0.0) return due;
  due.stepHundredths = static_cast<std::int64_t>(RoundHalfEven(days * settings.Correction));
  // A step that rounds to nothing waits for a later start, which makes it
  // up with the days still to come.
  if (due.stepHundredths == 0) return std::nullopt;
  return due;
}

StartupCorrection ApplyCorrection(Settings& settings, SystemClock& clock,
                                  std::function<void(const TimeStepResult&)> landed) {
  const std::optional<DueCorrection> due = DueStartupCorrection(settings, clock);
  if (!due) return StartupCorrection::NotDue;
  if (due->stepHundredths == 0) {
    settings.LastCorrectedMinutes = due->nowMinutes;
    settings.LastCorrectionDay = due->today;
    return StartupCorrection::ReferenceMoved;
  }
  StepSystemClock(clock, due->stepHundredths * 10'000,
                  [&settings, reference = *due, landed = std::move(landed)](TimeStepResult result) {
                    if (result) {
                      settings.LastCorrectedMinutes = reference.nowMinutes;
                      settings.LastCorrectionDay = reference.today;
                    }
                    landed(result);
                  });
  return StartupCorrection::StepAsked;
}

}  // namespace horalux

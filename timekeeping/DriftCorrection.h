#pragma once

// The drift correction of the PC clock. The clock gains or loses time at a
// steady rate. When the user sets the time twice, more than 1 and less than
// 28 days apart, the error found at the second setting divided by the days
// between them is the rate, `Correction`, in hundredths of a second per day
// (positive when the PC clock runs slow). Each start on a new day of the
// month then moves the clock by the rate times the days since the last
// correction. The state lives in the settings record.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shell/framework/SystemClock.h"

namespace horalux {

struct Settings;

inline constexpr std::int32_t kHundredthsPerDay = 8'640'000;

// The error of the PC clock at a setting, EnteredTime - SystemTimeAtSet in
// hundredths, brought into -12 h < error <= +12 h: a setting made across
// midnight (the clock still before it, the entered time after it, or the
// reverse) is off by a day otherwise.
std::int32_t SettingError(std::int32_t enteredTime, std::int32_t systemTimeAtSet);

// The learning after a confirmed Set Time, once the clock has been set:
// the setting either teaches the rate or becomes the new reference. Returns
// the text of the one message the user is to see (caption "Clock",
// information icon, owned by the main window).
std::string LearnCorrection(Settings& settings, SystemClock& clock, std::int32_t enteredTime,
                            std::int32_t systemTimeAtSet);

// A start-up correction that is due: how far to move the clock, and the
// reference it moves to once the clock has moved.
struct DueCorrection {
  std::int64_t stepHundredths = 0;  // 0: nothing to move, only the reference moves
  std::int32_t nowMinutes = 0;      // read before the clock moves
  std::uint16_t today = 0;          // day of the month
};

// What the start-up correction would do now; none when nothing is due (the
// same day of the month as the last correction, no rate, or a rate no
// setting could have taught).
std::optional<DueCorrection> DueStartupCorrection(const Settings& settings, SystemClock& clock);

enum class StartupCorrection {
  NotDue,          // nothing changed
  ReferenceMoved,  // the date went back: no step, the reference moved now
  StepAsked,       // the step was asked for; landed tells the outcome
};

// The start-up correction: one relative step of the date and time, for a
// rate of either sign. When the step lands, LastCorrectedMinutes and
// LastCorrectionDay move to the reading taken before it, and then landed is
// called with the outcome; a step refused leaves them as they were, so that
// a later start makes it up. settings must outlive the answer.
StartupCorrection ApplyCorrection(Settings& settings, SystemClock& clock,
                                  std::function<void(const TimeStepResult&)> landed);

}  // namespace horalux

#pragma once

// The drift correction of the PC clock. The clock gains or loses time at a
// steady rate. When the user sets the time twice, more than 1 and less than
// 28 days apart, the error found at the second setting divided by the days
// between them is the rate, `Correction`, in hundredths of a second per day
// (positive when the PC clock runs slow). Each start on a new day of the
// month then moves the clock by the rate times the days since the last
// correction. The state lives in the settings record, in its part
// DriftRecord.
//
// The minute counts of the record, LastSetMinutes and LastCorrectedMinutes,
// are whole minutes since 1 January 1994 00:00 UTC, so that the days
// between two of them are the days that really passed: a change of time
// zone or of daylight saving between them changes nothing. A record that
// holds local minutes there is read all the same: the first span measured
// from one is off by the zone's offset from UTC at most, and the next
// setting puts it right.
// LastCorrectionDay is the local day of the month of the last start-up
// correction asked for (made or not) or of the last Set Time.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/SystemClock.h"
#include "timekeeping/DriftRecord.h"

namespace horalux {

class ClockSteps;

inline constexpr std::int32_t kHundredthsPerDay = 8'640'000;
// The largest start-up step that is sent. A larger one comes from a
// damaged record or a clock that is far off, which only the user can put
// right.
inline constexpr std::int64_t kLargestStartupStepHundredths = 360'000;  // one hour
// Spans longer than this between corrections are not made up.
inline constexpr std::int64_t kLongestCorrectedDays = 366;

// The error of the PC clock at a setting, EnteredTime - SystemTimeAtSet in
// hundredths, brought into -12 h < error <= +12 h: a setting made across
// midnight (the clock still before it, the entered time after it, or the
// reverse) is off by a day otherwise.
std::int32_t SettingError(std::int32_t enteredTime, std::int32_t systemTimeAtSet);

// Minutes since 1 January 1994 00:00 UTC of the clock now, held to the
// range of the record's fields.
std::int32_t UtcMinutesNow(SystemClock& clock);

// The learning after a confirmed Set Time, once the clock has been set:
// the setting either teaches the rate or becomes the new reference. Returns
// the text of the one message the user is to see (caption "Clock",
// information icon, owned by the main window).
std::string LearnCorrection(DriftRecord& record, SystemClock& clock, std::int32_t enteredTime,
                            std::int32_t systemTimeAtSet);

// Someone other than the clock moved the system clock (or the clock's own
// step landed with nothing learned from it): the spans measured from the
// references no longer tell the drift. The learning cycle ends, so the next
// Set Time is taken as a first setting, and the start-up reference moves to
// now; the learned Correction is kept.
void EndLearningCycle(DriftRecord& record, SystemClock& clock);

// A start-up correction that is due: how far to move the clock, and the
// reference it moves to.
struct DueCorrection {
  std::int64_t stepHundredths = 0;  // 0: nothing to move, only the reference moves
  std::int32_t nowMinutes = 0;      // read before the clock moves
  std::uint16_t today = 0;          // day of the month
  // The step is larger than kLargestStartupStepHundredths, or the span
  // longer than kLongestCorrectedDays: it is not sent.
  bool tooLarge = false;
};

// What the start-up correction would do now; none when nothing is due (the
// same day of the month as the last correction, no rate, or a rate no
// setting could have taught).
std::optional<DueCorrection> DueStartupCorrection(const DriftRecord& record, SystemClock& clock);

enum class StartupCorrection {
  NotDue,          // nothing changed
  ReferenceMoved,  // the date went back: no step, the reference moved now
  TooLarge,        // no step: it was too large; the reference moved now
  NotSaved,        // the new reference could not be written: no step, nothing changed
  StepAsked,       // the step was asked for; landed tells the outcome
};

// The start-up correction: one relative step of the date and time, for a
// rate of either sign, asked for without an authorisation prompt.
//
// The reference (LastCorrectedMinutes and LastCorrectionDay) moves to the
// reading taken before the step, and save writes it, before the step is
// sent: a run that ends before the answer, or an answer that comes too
// late, can never make a later start send the same step again. When save
// fails, nothing is sent. When the service says no (it refused, or there is
// none), LastCorrectedMinutes goes back so that a later start makes the
// step up; LastCorrectionDay stays today, so that the clock asks, and tells
// of a refusal, at most once a day. Network time declining the step and a
// service that never answered leave the reference moved. landed then hears
// the outcome. record must outlive the answer.
// When seen is given, it gets the correction that was due.
StartupCorrection ApplyCorrection(DriftRecord& record, SystemClock& clock, ClockSteps& steps,
                                  const std::function<bool()>& save,
                                  std::function<void(const TimeStepResult&)> landed,
                                  DueCorrection* seen = nullptr);

// The text that tells of a start-up step that was too large to send.
std::string TooLargeText(const DueCorrection& due);

}  // namespace horalux

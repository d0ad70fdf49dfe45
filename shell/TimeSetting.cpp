// Setting the clock from the main window: the Set Time and Set Alarm
// commands, the drift correction at start-up, and what the correction
// makes of a wall clock that moved. Every move of the system clock is
// written to horal.dat at once, and the start-up correction's new
// reference before its step is even sent, so that a run that ends without
// its shutdown, or a service that answers late, cannot apply the same
// correction twice.

#include <cstdio>

#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"
#include "shell/ClockWindow.h"
#include "timekeeping/DriftCorrection.h"
#include "timekeeping/SetAlarmDialog.h"
#include "timekeeping/SetTimeDialog.h"
#include "timekeeping/TimeService.h"

namespace horalux {

void ClockWindow::SetTime() {
  std::weak_ptr<char> alive = lifetime_;
  SetTimeDialog dialog(platform_, steps_, settings_.Use24Hour,
                       [this, alive](const TimeStepResult& result) {
                         if (alive.expired() || destroyed_) return;
                         // The dialog was cancelled while the service had
                         // the step: whatever it did, nothing is learned.
                         std::string text;
                         if (result) {
                           ClockMovedUnlearned();
                           text =
                               "The time was set after Set Time had been cancelled: the time "
                               "service answered late. Nothing was learned from this setting; "
                               "the next Set Time starts the drift correction afresh.";
                         } else {
                           text = TimeServiceText(result.error(), "The time was not set");
                         }
                         platform_.MessageBox(window_, text, Title(IDS_CAPTION_CLOCK),
                                              MessageBoxStyle::IconInformation);
                       });
  openSetTime_ = &dialog;
  const int result = platform_.RunDialog(nullptr, SetTimeBox(), dialog);
  openSetTime_ = nullptr;
  if (result != IDOK) return;
  // The clock has moved: what this setting teaches is written before the
  // user is told of it.
  const std::string message =
      LearnCorrection(settings_, platform_, dialog.EnteredTime(), dialog.SystemTimeAtSet());
  SaveAfterClockMoved();
  platform_.MessageBox(window_, message, Title(IDS_CAPTION_CLOCK),
                       MessageBoxStyle::IconInformation);
}

void ClockWindow::FollowOpenSetTime() {
  if (openSetTime_ != nullptr) openSetTime_->FollowClock();
}

void ClockWindow::SetAlarm() {
  SetAlarmDialog dialog(settings_, settings_.Use24Hour);
  platform_.RunDialog(nullptr, SetAlarmBox(), dialog);
  AlarmSettingsChanged();
}

void ClockWindow::ApplyStartupCorrection() {
  steps_.OnForeignStep([this] { ClockMovedUnlearned(); });
  // The step lands when the time service answers, from the message loop;
  // the clock is on the screen by then. It is asked for without an
  // authorisation prompt: nobody asked for it at login. A correction the
  // service refuses is made up at a later start, and tried and told at
  // most once a day, since the day of the attempt is kept.
  std::weak_ptr<char> alive = lifetime_;
  DueCorrection due;
  const StartupCorrection started = ApplyCorrection(
      settings_, platform_, steps_, [this] { return SaveAfterClockMoved(); },
      [this, alive](const TimeStepResult& result) {
        if (alive.expired() || destroyed_) return;
        if (result || result.error().cause == TimeServiceError::Cause::NetworkTime) return;
        // A refused step takes its reference back; one that never answered
        // keeps the new one, since the service may still make it.
        SaveAfterClockMoved();
        const bool madeUpLater = result.error().cause != TimeServiceError::Cause::NoAnswer;
        TellOfCorrection(TimeServiceText(result.error(),
                                         "The drift correction of the clock was not made at "
                                         "this start") +
                         (madeUpLater ? " It is made up at a later start." : ""));
      },
      &due);
  if (started == StartupCorrection::ReferenceMoved) SaveAfterClockMoved();
  if (started == StartupCorrection::TooLarge) {
    SaveAfterClockMoved();
    TellOfCorrection(TooLargeText(due));
  }
}

void ClockWindow::TimeChanged(std::uintptr_t change) {
  if (change == TIME_SET) steps_.ClockWasSet();
  if (change == TIME_RESUMED) steps_.Resumed();
}

void ClockWindow::ClockMovedUnlearned() {
  // Spans measured across the move would teach a wrong rate: the cycle
  // starts afresh, the learned rate stays in force.
  EndLearningCycle(settings_, platform_);
  SaveAfterClockMoved();
}

void ClockWindow::TellOfCorrection(const std::string& text) {
  std::weak_ptr<char> alive = lifetime_;
  DesktopNotification note;
  note.summary = Title(IDS_CAPTION_CLOCK);
  note.body = text;
  platform_.Notify(note,
                   [this, alive, text](bool shown) {
                     if (shown || alive.expired() || destroyed_) return;
                     platform_.MessageBox(window_, text,
                                          LoadString(IDS_CAPTION_ERROR, kMessageLimit),
                                          MessageBoxStyle::IconExclamation);
                   },
                   {});
}

bool ClockWindow::SaveAfterClockMoved() { return SaveSettingsNow(); }

}  // namespace horalux

// Setting the clock from the main window: the Set Time and Set Alarm
// commands, and the drift correction at start-up. Every move of the system
// clock is written to horal.dat at once, so that a run that ends without
// its shutdown cannot apply the same correction twice.

#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"
#include "shell/ClockWindow.h"
#include "timekeeping/DriftCorrection.h"
#include "timekeeping/SetAlarmDialog.h"
#include "timekeeping/SetTimeDialog.h"
#include "timekeeping/TimeService.h"

namespace horalux {

void ClockWindow::SetTime() {
  SetTimeDialog dialog(platform_, settings_.Use24Hour);
  if (platform_.RunDialog(nullptr, SetTimeBox(), dialog) != IDOK) return;
  // The clock has moved: what this setting teaches is written before the
  // user is told of it.
  const std::string message =
      LearnCorrection(settings_, platform_, dialog.EnteredTime(), dialog.SystemTimeAtSet());
  SaveAfterClockMoved();
  platform_.MessageBox(window_, message, titles_[3], MessageBoxStyle::IconInformation);
}

void ClockWindow::SetAlarm() {
  SetAlarmDialog dialog(settings_, settings_.Use24Hour);
  platform_.RunDialog(nullptr, SetAlarmBox(), dialog);
  AlarmSettingsChanged();
}

void ClockWindow::ApplyStartupCorrection() {
  // The step lands when the time service answers, from the message loop;
  // the clock is on the screen by then. A correction that is not made is
  // made up at a later start; network time synchronisation needs none.
  const StartupCorrection started =
      ApplyCorrection(settings_, platform_, [this](const TimeStepResult& result) {
        if (result) {
          SaveAfterClockMoved();
        } else if (result.error().cause != TimeServiceError::Cause::NetworkTime) {
          platform_.MessageBox(window_,
                               TimeServiceText(result.error(),
                                               "The drift correction of the clock was not made "
                                               "at this start") +
                                   " It is made up at a later start.",
                               LoadString(IDS_CAPTION_ERROR, 140),
                               MessageBoxStyle::IconExclamation);
        }
      });
  if (started == StartupCorrection::ReferenceMoved) SaveAfterClockMoved();
}

void ClockWindow::SaveAfterClockMoved() {
  if (auto saved = SaveSettings(settings_); !saved) {
    ReportSettingsSaveFailure(platform_, window_, saved.error());
  }
}

}  // namespace horalux

#include "timekeeping/SetTimeDialog.h"

#include <cstdio>
#include <optional>
#include <string>

#include "framework/DateCalc.h"
#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"
#include "timekeeping/DriftCorrection.h"
#include "timekeeping/FieldNumber.h"
#include "timekeeping/TimeService.h"

namespace horalux {
namespace {

constexpr int kTimeFields[] = {IDC_HOUR, IDC_MINUTE, IDC_SECOND};
// More than any field's read limit, so that an edit past it still shows.
constexpr int kCompareChars = 64;

}  // namespace

std::string PaddedNumber(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%2u", value);
  return text;
}

std::string TwoDigitNumber(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u", value);
  return text;
}

void ReformatTwoDigits(DialogControls& dialog, int id) {
  if (const auto value = ReadFieldNumber(dialog, id, 0, 59)) {
    dialog.SetItemText(id, TwoDigitNumber(static_cast<unsigned>(*value)));
  }
}

void FocusFirstField(DialogControls& dialog, int id) {
  dialog.SetFocusItem(id);
  dialog.SelectItemText(id);
}

struct SetTimeDialog::State {
  // The live dialog's controls, from set-up until it closes.
  DialogControls* controls = nullptr;
  bool waiting = false;
  bool edited = false;
  bool pm = false;  // the a.m./p.m. choice last shown
  std::string shown[3];
  std::int32_t enteredTime = 0;
  std::int32_t systemTimeAtSet = 0;
};

SetTimeDialog::SetTimeDialog(SystemClock& clock, ClockSteps& steps, bool use24Hour,
                             std::function<void(const TimeStepResult&)> afterCancel)
    : clock_(clock), steps_(steps), use24Hour_(use24Hour), state_(std::make_shared<State>()) {
  afterCancel_ = std::move(afterCancel);
}

SetTimeDialog::~SetTimeDialog() { state_->controls = nullptr; }

std::int32_t SetTimeDialog::EnteredTime() const { return state_->enteredTime; }
std::int32_t SetTimeDialog::SystemTimeAtSet() const { return state_->systemTimeAtSet; }
bool SetTimeDialog::Waiting() const { return state_->waiting; }
bool SetTimeDialog::Edited() const { return state_->edited; }

void SetTimeDialog::ShowTime(DialogControls& dialog) {
  const DateTime now = clock_.Now();
  std::string texts[3];
  if (use24Hour_) {
    texts[0] = PaddedNumber(now.hour);
  } else {
    const Hour12 hour = To12Hour(now.hour);
    texts[0] = PaddedNumber(hour.Hour);
    if (state_->controls == nullptr || state_->pm == hour.IsAM) {
      dialog.CheckButton(IDC_AM, hour.IsAM);
      dialog.CheckButton(IDC_PM, !hour.IsAM);
      state_->pm = !hour.IsAM;
    }
  }
  texts[1] = TwoDigitNumber(now.minute);
  texts[2] = TwoDigitNumber(now.second);
  // Only what changed is written, so that a selection in a field that
  // keeps its text stays.
  for (int i = 0; i < 3; ++i) {
    if (state_->controls != nullptr && texts[i] == state_->shown[i]) continue;
    dialog.SetItemText(kTimeFields[i], texts[i]);
    state_->shown[i] = texts[i];
  }
}

void SetTimeDialog::Setup(DialogControls& dialog) {
  dialog.SetTopmost();
  if (use24Hour_) {
    dialog.EnableItem(IDC_AM, false);
    dialog.EnableItem(IDC_PM, false);
  }
  ShowTime(dialog);
  state_->controls = &dialog;
  FocusFirstField(dialog, IDC_HOUR);
}

void SetTimeDialog::FollowClock() {
  State& state = *state_;
  if (state.controls == nullptr || state.waiting || state.edited) return;
  for (int i = 0; i < 3; ++i) {
    if (state.controls->ItemText(kTimeFields[i], kCompareChars) != state.shown[i]) {
      state.edited = true;
      return;
    }
  }
  ShowTime(*state.controls);
}

void SetTimeDialog::Command(DialogControls& dialog, int controlId, Notification notification) {
  if (notification == Notification::KillFocus) {
    if (controlId == IDC_MINUTE || controlId == IDC_SECOND) {
      // A field the user changed stops the fields following the clock
      // before its text is put into two digits.
      FollowClock();
      ReformatTwoDigits(dialog, controlId);
    }
    return;
  }
  if ((controlId == IDC_AM && !state_->pm) || (controlId == IDC_PM && state_->pm)) return;
  if (controlId == IDC_AM || controlId == IDC_PM) state_->edited = true;
  if (controlId == IDCANCEL) {
    // Always works, even while the service has the step: the dialog lets
    // go of it, and its answer goes to afterCancel.
    state_->controls = nullptr;
    dialog.End(IDCANCEL);
    return;
  }
  // While the time service has the step, a second OK cannot come between.
  if (state_->waiting) return;
  if (controlId == IDOK) Ok(dialog);
}

void SetTimeDialog::Ok(DialogControls& dialog) {
  const std::string caption = LoadString(IDS_CAPTION_ERROR, kMessageLimit);
  auto invalid = [&](int messageId, int field) {
    dialog.MessageBox(LoadString(messageId, kMessageLimit), caption, MessageBoxStyle::Ok);
    dialog.SetFocusItem(field);
  };
  bool valid = true;
  std::optional<std::int32_t> hour = use24Hour_ ? ReadFieldNumber(dialog, IDC_HOUR, 0, 23)
                                                : ReadFieldNumber(dialog, IDC_HOUR, 1, 12);
  if (!hour) {
    valid = false;
    invalid(IDS_INVALID_HOUR, IDC_HOUR);
  } else if (!use24Hour_) {
    hour = To24Hour(static_cast<std::uint16_t>(*hour), dialog.IsButtonChecked(IDC_AM));
  }
  const std::optional<std::int32_t> minute = ReadFieldNumber(dialog, IDC_MINUTE, 0, 59);
  if (!minute) {
    valid = false;
    invalid(IDS_INVALID_MINUTES, IDC_MINUTE);
  }
  const std::optional<std::int32_t> second = ReadFieldNumber(dialog, IDC_SECOND, 0, 59);
  if (!second) {
    valid = false;
    invalid(IDS_INVALID_SECONDS, IDC_SECOND);
  }
  if (!valid) return;

  state_->enteredTime = HundredthsOfDay(*hour, *minute, *second, 0);
  state_->waiting = true;
  std::shared_ptr<State> state = state_;
  SystemClock& clock = clock_;
  // Measured when the step leaves: one reading of the clock gives both the
  // hundredths the learning uses and the microseconds the step starts from.
  auto measure = [state, &clock]() -> std::optional<std::int64_t> {
    if (state->controls == nullptr) return std::nullopt;  // cancelled meanwhile
    const std::int64_t nowMicroseconds = clock.TimeOfDayMicroseconds();
    state->systemTimeAtSet = static_cast<std::int32_t>(nowMicroseconds / 10'000);
    // The step is the clock's error, taken to the nearer side of midnight,
    // so that a time entered across midnight moves the date along with it.
    return static_cast<std::int64_t>(SettingError(state->enteredTime, state->systemTimeAtSet)) *
               10'000 -
           nowMicroseconds % 10'000;
  };
  steps_.Step(std::move(measure), /*interactive=*/true,
              [state, caption, afterCancel = afterCancel_](TimeStepResult result) {
                state->waiting = false;
                if (state->controls == nullptr) {
                  if (afterCancel) afterCancel(result);
                  return;
                }
                if (result) {
                  DialogControls& controls = *state->controls;
                  state->controls = nullptr;
                  controls.End(IDOK);
                } else {
                  state->controls->MessageBox(
                      TimeServiceText(result.error(), "The time was not set"), caption,
                      MessageBoxStyle::IconExclamation);
                }
              });
}

}  // namespace horalux

#include "timekeeping/SetTimeDialog.h"

#include <cstdio>
#include <optional>
#include <string>

#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"
#include "timekeeping/DateCalc.h"
#include "timekeeping/DriftCorrection.h"
#include "timekeeping/FieldNumber.h"
#include "timekeeping/TimeService.h"

namespace horalux {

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

SetTimeDialog::SetTimeDialog(SystemClock& clock, bool use24Hour)
    : clock_(clock), use24Hour_(use24Hour) {}

SetTimeDialog::~SetTimeDialog() = default;

void SetTimeDialog::Setup(DialogControls& dialog) {
  dialog.SetTopmost();
  const DateTime now = clock_.Now();
  if (use24Hour_) {
    dialog.SetItemText(IDC_HOUR, PaddedNumber(now.hour));
    dialog.EnableItem(IDC_AM, false);
    dialog.EnableItem(IDC_PM, false);
  } else {
    const Hour12 hour = To12Hour(now.hour);
    dialog.SetItemText(IDC_HOUR, PaddedNumber(hour.Hour));
    dialog.CheckButton(hour.IsAM ? IDC_AM : IDC_PM, true);
  }
  dialog.SetItemText(IDC_MINUTE, TwoDigitNumber(now.minute));
  dialog.SetItemText(IDC_SECOND, TwoDigitNumber(now.second));
}

void SetTimeDialog::Command(DialogControls& dialog, int controlId, Notification notification) {
  if (notification == Notification::KillFocus) {
    if (controlId == IDC_MINUTE || controlId == IDC_SECOND) ReformatTwoDigits(dialog, controlId);
    return;
  }
  // While the time service has the step, the dialog waits for its answer:
  // neither a second OK nor Cancel can come between.
  if (*waiting_) return;
  if (controlId == IDOK) Ok(dialog);
  if (controlId == IDCANCEL) dialog.End(IDCANCEL);
}

void SetTimeDialog::Ok(DialogControls& dialog) {
  const std::string caption = LoadString(IDS_CAPTION_ERROR, 140);
  auto invalid = [&](int messageId, int field) {
    dialog.MessageBox(LoadString(messageId, 140), caption, MessageBoxStyle::Ok);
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

  // One reading of the clock gives both the hundredths the learning uses
  // and the microseconds the step is measured from.
  const std::int64_t nowMicroseconds = clock_.TimeOfDayMicroseconds();
  systemTimeAtSet_ = static_cast<std::int32_t>(nowMicroseconds / 10'000);
  enteredTime_ = HundredthsOfDay(*hour, *minute, *second, 0);
  // The step is the clock's error, taken to the nearer side of midnight, so
  // that a time entered across midnight moves the date along with it.
  const std::int64_t stepMicroseconds =
      static_cast<std::int64_t>(SettingError(enteredTime_, systemTimeAtSet_)) * 10'000 -
      nowMicroseconds % 10'000;

  *waiting_ = true;
  std::weak_ptr<bool> alive = waiting_;
  StepSystemClock(clock_, stepMicroseconds, [alive, &dialog, caption](TimeStepResult result) {
    const std::shared_ptr<bool> waiting = alive.lock();
    if (!waiting) return;
    *waiting = false;
    if (result) {
      dialog.End(IDOK);
    } else {
      dialog.MessageBox(TimeServiceText(result.error(), "The time was not set"), caption,
                        MessageBoxStyle::IconExclamation);
    }
  });
}

}  // namespace horalux

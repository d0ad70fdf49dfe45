/*
 * Edits the alarm settings through a working copy: Setup fills the copy and the controls, Command
 * tidies fields as they lose the focus and passes OK on, and Ok reads the controls back field by
 * field. The hour is shown and read in the 12- or 24-hour form chosen at construction, but the
 * copy holds it as 0 to 23.
 */
#include "timekeeping/SetAlarmDialog.h"

#include <optional>
#include <string>

#include "framework/DateCalc.h"
#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"
#include "timekeeping/FieldNumber.h"
#include "timekeeping/SetTimeDialog.h"

namespace horalux {

SetAlarmDialog::SetAlarmDialog(AlarmFields& alarm, bool use24Hour)
    : alarm_(alarm), use24Hour_(use24Hour) {}

void SetAlarmDialog::Setup(DialogControls& dialog) {
  dialog.SetTopmost();
  working_ = alarm_;
  dialog.CheckButton(IDC_ALARM_ON, false);
  dialog.CheckButton(IDC_ALARM_OFF, false);
  dialog.CheckButton(working_.AlarmOn ? IDC_ALARM_ON : IDC_ALARM_OFF, true);
  // Values are shown as the unsigned numbers they are stored as.
  if (use24Hour_) {
    // An hour of 7 is shown as " 7"; the leading space does no harm when OK reads it back, because
    // the parser skips it.
    dialog.SetItemText(IDC_HOUR, PaddedNumber(static_cast<unsigned>(working_.AlarmHour)));
    dialog.CheckButton(IDC_AM, false);
    dialog.CheckButton(IDC_PM, false);
    dialog.EnableItem(IDC_AM, false);
    dialog.EnableItem(IDC_PM, false);
  } else {
    const Hour12 hour = To12Hour(static_cast<std::uint16_t>(working_.AlarmHour));
    dialog.SetItemText(IDC_HOUR, PaddedNumber(hour.Hour));
    dialog.CheckButton(hour.IsAM ? IDC_AM : IDC_PM, true);
  }
  dialog.SetItemText(IDC_MINUTE, TwoDigitNumber(static_cast<unsigned>(working_.AlarmMinute)));
  dialog.SetItemText(IDC_SECOND, TwoDigitNumber(static_cast<unsigned>(working_.AlarmSecond)));
  dialog.SetItemText(IDC_BEEPS, std::to_string(static_cast<std::uint32_t>(working_.AlarmBeeps)));
  dialog.SetItemText(IDC_INTERVAL,
                     std::to_string(static_cast<std::uint32_t>(working_.AlarmInterval)));
  // The alarm time is what the user came to change.
  FocusFirstField(dialog, IDC_HOUR);
}

void SetAlarmDialog::Command(DialogControls& dialog, int controlId, Notification notification) {
  if (notification == Notification::KillFocus) {
    // Only a number from 0 to 59 is rewritten, so 7 becomes 07 while 75 stays as typed for OK to
    // refuse.
    if (controlId == IDC_MINUTE || controlId == IDC_SECOND) ReformatTwoDigits(dialog, controlId);
    return;
  }
  if (controlId == IDOK) Ok(dialog);
  if (controlId == IDCANCEL) dialog.End(IDCANCEL);
}

void SetAlarmDialog::Ok(DialogControls& dialog) {
  const std::string caption = LoadString(IDS_CAPTION_ERROR, kMessageLimit);
  bool valid = true;
  // Reads one field; a failure tells the user and puts the focus there.
  auto read = [&](int field, std::int32_t lowest, std::int32_t highest, int messageId) {
    const std::optional<std::int32_t> value = ReadFieldNumber(dialog, field, lowest, highest);
    if (!value) {
      // Never set back to true, so a good field further on cannot hide a bad one. Reading goes on
      // after a failure: each bad field gets its own message, and the focus ends in the last of
      // them.
      valid = false;
      dialog.MessageBox(LoadString(messageId, kMessageLimit), caption, MessageBoxStyle::Ok);
      dialog.SetFocusItem(field);
    }
    return value;
  };
  // From here on the working copy changes even if a later field fails; the settings themselves
  // stay untouched until the end.
  working_.AlarmOn = dialog.IsButtonChecked(IDC_ALARM_ON);
  const std::optional<std::int32_t> hour = use24Hour_ ? read(IDC_HOUR, 0, 23, IDS_INVALID_HOUR)
                                                      : read(IDC_HOUR, 1, 12, IDS_INVALID_HOUR);
  if (hour) {
    working_.AlarmHour =
        use24Hour_ ? *hour
                   : To24Hour(static_cast<std::uint16_t>(*hour), dialog.IsButtonChecked(IDC_AM));
  }
  if (const auto minute = read(IDC_MINUTE, 0, 59, IDS_INVALID_MINUTES)) {
    working_.AlarmMinute = *minute;
  }
  if (const auto second = read(IDC_SECOND, 0, 59, IDS_INVALID_SECONDS)) {
    working_.AlarmSecond = *second;
  }
  // The default read limit of five characters is just enough for 65535, so 65536 is read whole and
  // refused.
  if (const auto beeps = read(IDC_BEEPS, 0, kMostAlarmBeeps, IDS_INVALID_BEEPS)) {
    working_.AlarmBeeps = *beeps;
  }
  if (const auto interval = read(IDC_INTERVAL, 0, kLongestAlarmInterval, IDS_INVALID_INTERVAL)) {
    working_.AlarmInterval = *interval;
  }
  if (!valid) return;

  // Taken from the 24-hour value, not the buttons, which are unchecked and disabled in 24-hour
  // mode: 11 gives true, 12 gives false.
  working_.AlarmAM = working_.AlarmHour < 12;
  alarm_ = working_;
  dialog.End(IDOK);
}

}  // namespace horalux

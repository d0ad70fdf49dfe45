#include "timekeeping/SaverDialog.h"

#include <string>

#include "resources/DialogTemplates.h"
#include "resources/StringTable.h"
#include "timekeeping/FieldNumber.h"
#include "timekeeping/SetTimeDialog.h"

namespace horalux {
namespace {

// The message about a field, then the focus into it.
void Refuse(DialogControls& dialog, int field, int message) {
  dialog.MessageBox(LoadString(message, kMessageLimit),
                    LoadString(IDS_CAPTION_ERROR, kMessageLimit), MessageBoxStyle::Ok);
  dialog.SetFocusItem(field);
}

}  // namespace

void SaverDialog::Setup(DialogControls& dialog) {
  dialog.SetTopmost();
  // Shown as the unsigned numbers the record holds them as, the form the Set
  // Alarm dialog shows its numbers in too.
  dialog.SetItemText(IDC_SAVER_DELAY,
                     std::to_string(static_cast<std::uint32_t>(times_.SaverDelay)));
  dialog.SetItemText(IDC_SAVER_CHANGE_TIME,
                     std::to_string(static_cast<std::uint32_t>(times_.SaverChangeTime)));
  FocusFirstField(dialog, IDC_SAVER_DELAY);
}

void SaverDialog::Command(DialogControls& dialog, int controlId, Notification notification) {
  if (controlId == IDOK && notification == Notification::Clicked) {
    Ok(dialog);
    return;
  }
  DialogProcedure::Command(dialog, controlId, notification);
}

// Both fields are checked on every press, so both messages may follow one
// another; the focus ends in the last field that was wrong.
void SaverDialog::Ok(DialogControls& dialog) {
  const auto delay = ReadFieldNumber(dialog, IDC_SAVER_DELAY, 0, 99, kReadLimit);
  if (!delay) Refuse(dialog, IDC_SAVER_DELAY, IDS_INVALID_DELAY);
  const auto changeTime = ReadFieldNumber(dialog, IDC_SAVER_CHANGE_TIME, 1, 99, kReadLimit);
  if (!changeTime) Refuse(dialog, IDC_SAVER_CHANGE_TIME, IDS_INVALID_CHANGE_TIME);
  if (!delay || !changeTime) return;
  times_.SaverDelay = *delay;
  times_.SaverChangeTime = *changeTime;
  dialog.End(IDOK);
}

}  // namespace horalux

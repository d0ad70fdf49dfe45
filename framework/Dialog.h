#pragma once

// A modal dialog as the program drives it: the live dialog's controls by id,
// and the procedure that the platform calls for set-up and for commands.

#include <string>

namespace horalux {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

enum class MessageBoxStyle : unsigned {
  Ok = 0x00,  // no icon
  IconStop = 0x10,
  IconExclamation = 0x30,
  IconInformation = 0x40,
};

class DialogControls {
 public:
  virtual ~DialogControls() = default;

  virtual void SetItemText(int id, const std::string& text) = 0;
  // The first maxChars characters of the control's text.
  virtual std::string ItemText(int id, int maxChars) const = 0;
  virtual void CheckButton(int id, bool checked) = 0;
  virtual bool IsButtonChecked(int id) const = 0;
  virtual void EnableItem(int id, bool enabled) = 0;
  virtual void SetFocusItem(int id) = 0;
  // Selects the whole text of an edit field, so that typing replaces it.
  virtual void SelectItemText(int id) = 0;
  // Puts the dialog into the topmost band.
  virtual void SetTopmost() = 0;
  // A message box owned by the dialog.
  virtual int MessageBox(const std::string& text, const std::string& caption,
                         MessageBoxStyle style) = 0;
  // Closes the dialog; the dialog's run returns result.
  virtual void End(int result) = 0;
};

enum class Notification { Clicked, KillFocus };

class DialogProcedure {
 public:
  virtual ~DialogProcedure() = default;

  virtual void Setup(DialogControls&) {}
  // A button was pressed or a control lost the focus. Cancel ends the dialog
  // with IDCANCEL unless a procedure says otherwise.
  virtual void Command(DialogControls& dialog, int controlId, Notification notification) {
    if (controlId == IDCANCEL && notification == Notification::Clicked) dialog.End(IDCANCEL);
  }
};

}  // namespace horalux

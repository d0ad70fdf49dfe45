/*
 * Plays a modal dialog without a screen: calls from the program change the state of the controls,
 * and simulated user actions change it and then send notifications to the dialog procedure. A user
 * action is logged and checked by Accepting, its control is looked up by Find, the focus moves,
 * and only then does the action take effect. Moving the focus can call the procedure, which may
 * end the dialog or move the focus again, so the actions test ended_ once more before they go on.
 * End merely sets a flag, and the platform reads the result after the script has run.
 */
#include "tests/support/FakeDialog.h"

#include <gtest/gtest.h>

#include "tests/support/FakePlatform.h"

namespace horalux {

namespace {

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

bool IsPushButton(ControlKind kind) {
  return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton;
}

}  // namespace

FakeDialog::FakeDialog(FakePlatform& platform, Window* parent, const DialogTemplate& dialog,
                       DialogProcedure& procedure)
    : platform_(platform), parent_(parent), template_(dialog), procedure_(procedure) {
  // Numbers the radio groups. A mark on the very first control opens no new group, so marks on
  // controls 0 and 3 give the groups 0, 0, 0, 1.
  int group = 0;
  for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
    const ControlTemplate& item = dialog.controls[i];
    if (i > 0 && item.group) ++group;
    controls_.push_back(Control{item, item.text, false, true, group});
  }
}

void FakeDialog::Log(const std::string& line) const { platform_.Record(Name() + ": " + line); }

// The id -1 is never looked up, even when controls carry it, and with duplicate ids the first
// control wins. The reported failure does not stop the test, so callers must handle the empty
// result.
std::optional<std::size_t> FakeDialog::Find(int id, const char* caller) const {
  if (id != -1) {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      if (controls_[i].item.id == id) return i;
    }
  }
  ADD_FAILURE() << "dialog " << Name() << ": " << caller << " names control " << id
                << ", which its template does not hold";
  return std::nullopt;
}

bool FakeDialog::IsEdit(std::size_t index) const {
  return controls_[index].item.kind == ControlKind::Edit;
}

// Says nothing about tab stops: a click may focus a control that Tab skips, so the code that walks
// the tab order tests tabStop as well.
bool FakeDialog::TakesFocus(std::size_t index) const {
  const Control& c = controls_[index];
  if (!c.enabled) return false;
  switch (c.item.kind) {
    case ControlKind::Edit:
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::RadioButton:
      return true;
    default:
      return false;
  }
}

void FakeDialog::RunSetup() {
  Log("> Setup");
  // While this is set, SetFocusItem places the focus directly instead of going through MoveFocus,
  // and sends no KillFocus.
  inSetup_ = true;
  procedure_.Setup(*this);
  inSetup_ = false;
  if (setupMovedFocus_) return;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i].item.tabStop && TakesFocus(i)) {
      focus_ = i;
      return;
    }
  }
}

// The procedure runs inside this call and may change controls, move the focus or end the dialog
// before it returns.
void FakeDialog::Notify(int id, Notification notification) {
  Log("> Command " + std::to_string(id) +
      (notification == Notification::Clicked ? " Clicked" : " KillFocus"));
  procedure_.Command(*this, id, notification);
}

void FakeDialog::MoveFocus(std::optional<std::size_t> to) {
  // Focusing the control that already has the focus sends no KillFocus and keeps its selection.
  if (to == focus_) return;
  const std::optional<std::size_t> from = focus_;
  // Updated before the notification, so a KillFocus handler sees the new focus and can itself call
  // SetFocusItem, for instance to return to a field with a bad value.
  focus_ = to;
  if (from && selected_ == controls_[*from].item.id) selected_.reset();
  if (from && IsEdit(*from) && !ended_) Notify(controls_[*from].item.id, Notification::KillFocus);
}

bool FakeDialog::Accepting(const std::string& action) const {
  Log("user: " + action);
  if (!ended_) return true;
  Log("ignored, the dialog has ended");
  return false;
}

void FakeDialog::SetItemText(int id, const std::string& text) {
  Log("SetItemText " + std::to_string(id) + ' ' + Quoted(text));
  // The procedure is not told of a text the program writes itself.
  if (const auto i = Find(id, "SetItemText")) controls_[*i].text = text;
  if (selected_ == id) selected_.reset();
}

void FakeDialog::SelectItemText(int id) {
  Log("SelectItemText " + std::to_string(id));
  const auto i = Find(id, "SelectItemText");
  if (!i) return;
  if (!IsEdit(*i)) {
    ADD_FAILURE() << "dialog " << Name() << ": selecting the text of control " << id
                  << ", which is not an edit field";
    return;
  }
  // One selection exists at a time, so selecting a second field drops the first. The focus need
  // not be in the field.
  selected_ = id;
}

void FakeDialog::TypeKeys(int id, const std::string& keys) {
  if (!Accepting("TypeKeys " + std::to_string(id) + ' ' + Quoted(keys))) return;
  const auto i = Find(id, "TypeKeys");
  // Unlike Type, which logs and ignores a disabled field, this fails the test.
  if (!i || !IsEdit(*i) || !controls_[*i].enabled) {
    ADD_FAILURE() << "dialog " << Name() << ": cannot type into control " << id;
    return;
  }
  // Typing into a field that already has the focus keeps its selection up
  // to the first key.
  if (focus_ != i) MoveFocus(i);
  // The KillFocus sent to the field just left may have ended the dialog; the keys are then lost.
  if (ended_) return;
  // With "12" in the field, the key "7" gives "7" when the text is selected and "127" when it is
  // not.
  if (selected_ == id) {
    controls_[*i].text = keys;
    selected_.reset();
  } else {
    controls_[*i].text += keys;
  }
}

std::string FakeDialog::ItemText(int id, int maxChars) const {
  const auto i = Find(id, "ItemText");
  // A limit of zero or less gives an empty text; otherwise the text is cut, so "12:30" with a
  // limit of 2 gives "12".
  if (!i || maxChars <= 0) return {};
  return controls_[*i].text.substr(0, static_cast<std::size_t>(maxChars));
}

// Sets this one control and leaves the rest of its group as it is; the grouping rule applies to
// clicks by the user. No Clicked is sent.
void FakeDialog::CheckButton(int id, bool checked) {
  Log("CheckButton " + std::to_string(id) + (checked ? " 1" : " 0"));
  if (const auto i = Find(id, "CheckButton")) controls_[*i].checked = checked;
}

bool FakeDialog::IsButtonChecked(int id) const {
  const auto i = Find(id, "IsButtonChecked");
  return i && controls_[*i].checked;
}

// Disabling the focused control does not move the focus away, which is why PressEnter checks that
// the focused button is enabled.
void FakeDialog::EnableItem(int id, bool enabled) {
  Log("EnableItem " + std::to_string(id) + (enabled ? " 1" : " 0"));
  if (const auto i = Find(id, "EnableItem")) controls_[*i].enabled = enabled;
}

void FakeDialog::SetFocusItem(int id) {
  Log("SetFocus " + std::to_string(id));
  const auto i = Find(id, "SetFocusItem");
  if (!i) return;
  if (!controls_[*i].enabled) {
    Log("refused, control " + std::to_string(id) + " is disabled");
    return;
  }
  if (inSetup_) {
    // Nothing has the focus before the dialog is shown, so nothing loses it.
    focus_ = i;
    // Tells RunSetup to keep this focus instead of choosing the first tab stop.
    setupMovedFocus_ = true;
    return;
  }
  MoveFocus(i);
}

void FakeDialog::SetTopmost() {
  Log("SetTopmost");
  topmost_ = true;
}

int FakeDialog::MessageBox(const std::string& text, const std::string& caption,
                           MessageBoxStyle style) {
  // The platform picks the answer and also adds the record to this dialog's own list.
  return platform_.ShowMessageBox("dialog:" + Name(), text, caption, style, &messageBoxes_);
}

void FakeDialog::End(int result) {
  Log("End " + std::to_string(result));
  // Nothing is unwound here: the handler that called this runs on to its end, and a later call
  // replaces the result.
  ended_ = true;
  result_ = result;
}

void FakeDialog::Type(int id, const std::string& text) {
  if (!Accepting("Type " + std::to_string(id) + ' ' + Quoted(text))) return;
  const auto i = Find(id, "Type");
  if (!i) return;
  if (!IsEdit(*i)) {
    ADD_FAILURE() << "dialog " << Name() << ": typing into control " << id
                  << ", which is not an edit field";
    return;
  }
  if (!controls_[*i].enabled) {
    Log("ignored, control " + std::to_string(id) + " is disabled");
    return;
  }
  MoveFocus(i);
  // Leaving the previous field may have ended the dialog, in which case the old text stays.
  if (!ended_) controls_[*i].text = text;
  if (selected_ == id) selected_.reset();
}

void FakeDialog::Click(int id) {
  if (!Accepting("Click " + std::to_string(id))) return;
  const auto i = Find(id, "Click");
  if (!i) return;
  if (!TakesFocus(*i)) {
    Log("ignored, control " + std::to_string(id) + " takes no clicks now");
    return;
  }
  MoveFocus(i);
  // A click on an edit field does no more than focus it.
  if (ended_ || IsEdit(*i)) return;
  if (controls_[*i].item.kind == ControlKind::RadioButton) {
    // The check marks are settled before Clicked is sent, so the handler already reads the new
    // choice.
    for (Control& c : controls_) {
      if (c.item.kind == ControlKind::RadioButton && c.group == controls_[*i].group) {
        c.checked = false;
      }
    }
    controls_[*i].checked = true;
  }
  Notify(id, Notification::Clicked);
}

void FakeDialog::Focus(int id) {
  if (!Accepting("Focus " + std::to_string(id))) return;
  const auto i = Find(id, "Focus");
  if (!i) return;
  if (!TakesFocus(*i)) {
    Log("ignored, control " + std::to_string(id) + " takes no focus now");
    return;
  }
  MoveFocus(i);
}

void FakeDialog::Leave(int id) {
  if (!Accepting("Leave " + std::to_string(id))) return;
  const auto i = Find(id, "Leave");
  if (!i) return;
  if (!TakesFocus(*i)) {
    Log("ignored, control " + std::to_string(id) + " takes no focus now");
    return;
  }
  // The field gets the focus first if it lacks it, so that moving on from it produces its
  // KillFocus.
  MoveFocus(i);
  if (ended_) return;
  // Visits each other control once, wrapping at the end: from index 3 of 5 the order is 4, 0, 1,
  // 2. When none can take the focus, it stays in the field.
  for (std::size_t step = 1; step < controls_.size(); ++step) {
    const std::size_t next = (*i + step) % controls_.size();
    if (controls_[next].item.tabStop && TakesFocus(next)) {
      MoveFocus(next);
      return;
    }
  }
}

void FakeDialog::Tab() {
  if (!Accepting("Tab")) return;
  // With no focus the walk starts from the last control, so the first one tried is index 0.
  const std::size_t start = focus_ ? *focus_ : controls_.size() - 1;
  for (std::size_t step = 1; step <= controls_.size(); ++step) {
    const std::size_t next = (start + step) % controls_.size();
    if (controls_[next].item.tabStop && TakesFocus(next)) {
      MoveFocus(next);
      return;
    }
  }
}

void FakeDialog::PressEnter() {
  if (!Accepting("Enter")) return;
  // A focused button that is disabled is passed over, and the default button gets its turn.
  if (focus_ && IsPushButton(controls_[*focus_].item.kind) && controls_[*focus_].enabled) {
    Notify(controls_[*focus_].item.id, Notification::Clicked);
    return;
  }
  for (const Control& c : controls_) {
    if (c.item.kind != ControlKind::DefPushButton) continue;
    // The first default button in template order decides; when it is disabled, Enter does nothing
    // and no later one is tried.
    if (!c.enabled) {
      Log("ignored, the default button is disabled");
      return;
    }
    Notify(c.item.id, Notification::Clicked);
    return;
  }
  // Without a default button the OK command is sent even if the template has no control with that
  // id.
  Notify(IDOK, Notification::Clicked);
}

void FakeDialog::PressEscape() {
  if (!Accepting("Escape")) return;
  // Sent whether or not the template has a Cancel button, and whether or not that button is
  // enabled.
  Notify(IDCANCEL, Notification::Clicked);
}

std::string FakeDialog::Text(int id) const {
  const auto i = Find(id, "Text");
  return i ? controls_[*i].text : std::string();
}

bool FakeDialog::IsChecked(int id) const {
  const auto i = Find(id, "IsChecked");
  return i && controls_[*i].checked;
}

bool FakeDialog::IsEnabled(int id) const {
  const auto i = Find(id, "IsEnabled");
  return i && controls_[*i].enabled;
}

std::optional<int> FakeDialog::FocusedItem() const {
  if (!focus_) return std::nullopt;
  return controls_[*focus_].item.id;
}

}  // namespace horalux

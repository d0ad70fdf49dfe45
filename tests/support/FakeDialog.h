#pragma once

// A modal dialog of the platform double, built from its template: each
// control keeps its text (the template's at first), its check state (off) and
// whether it is enabled (on). The program reaches it through DialogControls;
// a test script plays the user through the methods below.
//
// What the double does as a real dialog does:
// - The focus starts on the first enabled tab-stop control unless the
//   procedure's Setup put it elsewhere.
// - Whenever the focus leaves an edit field, by the user or by the program's
//   SetFocusItem, the procedure gets KillFocus for that field.
// - Clicking a control moves the focus to it first, so a field being edited
//   loses the focus before the click arrives. Enter presses the focused push
//   button, else the default push button, without moving the focus.
// - An automatic radio button, when clicked, is checked and the other radio
//   buttons of its group unchecked. A group starts at a control marked as its
//   start and runs to the next such mark.
// - A disabled control takes no clicks, typing or focus.
// - Once the dialog has ended, the user's actions have no effect.
// Every call of the program and every user action goes into the platform's
// call log, prefixed by the dialog's name.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/Dialog.h"
#include "framework/DialogTemplate.h"
#include "framework/Window.h"

namespace horalux {

class FakePlatform;

// One message box as it was shown. The owner is "none", "main" for the main
// window, or "dialog:" and the dialog's name.
struct MessageBoxRecord {
  std::string owner;
  std::string text;
  std::string caption;
  MessageBoxStyle style = MessageBoxStyle::Ok;
  std::uint32_t tick = 0;  // the tick count when it was shown
  int answer = IDOK;
};

class FakeDialog final : public DialogControls {
 public:
  FakeDialog(FakePlatform& platform, Window* parent, const DialogTemplate& dialog,
             DialogProcedure& procedure);

  // DialogControls. Naming a control that the template does not hold fails
  // the test.
  void SetItemText(int id, const std::string& text) override;
  std::string ItemText(int id, int maxChars) const override;
  void CheckButton(int id, bool checked) override;
  bool IsButtonChecked(int id) const override;
  void EnableItem(int id, bool enabled) override;
  void SetFocusItem(int id) override;
  // Selects the text; typing into the field, or the program writing it,
  // ends the selection.
  void SelectItemText(int id) override;
  void SetTopmost() override;
  int MessageBox(const std::string& text, const std::string& caption,
                 MessageBoxStyle style) override;
  void End(int result) override;

  // The user.
  // Puts the focus into the control, replaces its text and leaves the focus
  // there.
  void Type(int id, const std::string& text);
  // Presses these keys in the field, as at its end of the text, or in
  // place of a selected text (see SelectItemText).
  void TypeKeys(int id, const std::string& keys);
  void Click(int id);
  void Focus(int id);
  // Moves the focus out of the field to the next tab stop.
  void Leave(int id);
  void Tab();
  void PressEnter();
  // Escape, or Close from the system menu: the Cancel command.
  void PressEscape();
  void Close() { PressEscape(); }

  // State.
  const std::string& Name() const { return template_.name; }
  const DialogTemplate& Template() const { return template_; }
  Window* Parent() const { return parent_; }
  FakePlatform& Platform() const { return platform_; }
  std::string Text(int id) const;
  bool IsChecked(int id) const;
  bool IsEnabled(int id) const;
  // The id of the focused control, none while nothing has the focus.
  std::optional<int> FocusedItem() const;
  bool IsTopmost() const { return topmost_; }
  // The field whose whole text is selected, if any.
  std::optional<int> SelectedItem() const { return selected_; }
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return messageBoxes_; }
  bool IsEnded() const { return ended_; }
  int Result() const { return result_; }

 private:
  friend class FakePlatform;
  struct Control {
    ControlTemplate item;
    std::string text;
    bool checked = false;
    bool enabled = true;
    int group = 0;
  };

  // For the platform: runs Setup and places the first focus.
  void RunSetup();
  void Log(const std::string& line) const;
  // The index of the control with this id; fails the test when there is none.
  std::optional<std::size_t> Find(int id, const char* caller) const;
  bool IsEdit(std::size_t index) const;
  bool TakesFocus(std::size_t index) const;
  // Moves the focus, telling the procedure when an edit field loses it.
  void MoveFocus(std::optional<std::size_t> to);
  // Whether a user action can reach the dialog now; logs it otherwise.
  bool Accepting(const std::string& action) const;
  void Notify(int id, Notification notification);

  FakePlatform& platform_;
  Window* parent_;
  DialogTemplate template_;
  DialogProcedure& procedure_;
  std::vector<Control> controls_;
  std::optional<std::size_t> focus_;
  bool inSetup_ = false;
  bool setupMovedFocus_ = false;
  bool topmost_ = false;
  std::optional<int> selected_;
  std::vector<MessageBoxRecord> messageBoxes_;
  bool ended_ = false;
  int result_ = IDCANCEL;
};

}  // namespace horalux

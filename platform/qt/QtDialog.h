#pragma once

// Modal dialogs built from dialog templates. Controls are made in template
// order, which is also their tab order, at the template's places in dialog
// units scaled to the dialog's font: a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its height.
//
// The procedure hears of every button click (Command with Clicked), of an
// edit field losing the keyboard focus (KillFocus), and of Escape or the
// window's close button as a click of IDCANCEL. Enter presses the default
// button, or the button that has the focus.

#include <QPointer>
#include <QRect>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Dialog.h"
#include "framework/DialogTemplate.h"

class QButtonGroup;
class QDialog;
class QFont;
class QWidget;

namespace horalux {

// Pixels per four horizontal and per eight vertical dialog units.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect DialogUnitsToPixels(int x, int y, int cx, int cy, DialogBaseUnits units);

class QtDialog final : public DialogControls {
 public:
  // parent may be null; a dialog with a parent is placed relative to the
  // parent's client area, one without relative to the screen.
  QtDialog(QWidget* parent, const DialogTemplate& dialog, DialogProcedure& procedure);
  ~QtDialog() override;
  QtDialog(const QtDialog&) = delete;
  QtDialog& operator=(const QtDialog&) = delete;

  // Runs the procedure's Setup and then the dialog modally; the result End
  // was given. A dialog that ends without End (its application quit) gives
  // IDCANCEL.
  int Run();

  // DialogControls. Ids the dialog does not have are ignored.
  void SetItemText(int id, const std::string& text) override;
  std::string ItemText(int id, int maxChars) const override;
  void CheckButton(int id, bool checked) override;
  bool IsButtonChecked(int id) const override;
  void EnableItem(int id, bool enabled) override;
  void SetFocusItem(int id) override;
  void SelectItemText(int id) override;
  void SetTopmost() override;
  int MessageBox(const std::string& text, const std::string& caption,
                 MessageBoxStyle style) override;
  void End(int result) override;

  // The dialog and its controls, for inspection.
  QDialog* Widget() const { return dialog_; }
  QWidget* Control(int id) const;
  // Every control in template order, those without an id included.
  std::vector<QWidget*> Controls() const;
  bool IsTopmost() const { return topmost_; }
  bool HasEnded() const { return ended_; }

 private:
  class DialogWindow;
  class FocusWatch;
  friend class DialogWindow;
  friend class FocusWatch;

  void Build(const DialogTemplate& dialog, QWidget* parent);
  void LinkLabels(const DialogTemplate& dialog);
  QWidget* MakeControl(const ControlTemplate& control, QButtonGroup*& group);
  void Cancel();
  void Notify(int id, Notification notification);

  DialogProcedure& procedure_;
  QPointer<QDialog> dialog_;
  std::vector<QPointer<QWidget>> controls_;
  std::map<int, QPointer<QWidget>> byId_;
  std::unique_ptr<FocusWatch> focusWatch_;
  bool topmost_ = false;
  bool running_ = false;
  bool ended_ = false;
  int result_ = IDCANCEL;
};

// Builds the dialog, runs it and returns its result.
int RunDialog(QWidget* parent, const DialogTemplate& dialog, DialogProcedure& procedure);

}  // namespace horalux

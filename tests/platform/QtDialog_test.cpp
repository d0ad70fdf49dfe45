/*
 * Builds a dialog from an in-memory template and checks its controls, geometry, texts, radio
 * groups, focus and modal results. The fixture joins one dialog to a recording procedure, whose
 * optional callbacks let a test act from inside the dialog's own calls. Tests of static state
 * query the dialog without running it. Modal tests queue their actions on a timer first, because
 * Run blocks until the dialog ends, and then compare the value Run returns.
 */
#include "platform/qt/QtDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

// A dialog like the program's time dialog: three fields, a pair of radio
// buttons, another pair in a group of its own, Cancel and a default OK,
// labels, a shaded frame and line, and an icon.
DialogTemplate TimeLikeDialog() {
  // The order of the add calls below matters: tests reach the controls without an id of their own
  // by position, so "hr." must stay at index 10, the frame at 11 and the line at 12. The tab order
  // follows it too.
  DialogTemplate d;
  d.name = "set_time";
  d.caption = "Clock - set time ";
  d.x = 49;
  d.y = 53;
  d.cx = 92;
  d.cy = 64;
  auto add = [&](ControlKind kind, int id, std::string text, int x, int y, int cx, int cy, bool tab,
                 bool group) {
    d.controls.push_back(ControlTemplate{kind, id, std::move(text), x, y, cx, cy, tab, group});
  };
  add(ControlKind::Edit, 100, "", 8, 14, 16, 12, true, false);
  add(ControlKind::Edit, 101, "", 32, 14, 16, 12, true, false);
  add(ControlKind::Edit, 102, "", 56, 14, 16, 12, true, false);
  // A true group flag opens a group and the false ones after it join: 110 and 111 form one pair,
  // 120 and 121 the next. Only the first button of each pair is a tab stop.
  add(ControlKind::RadioButton, 110, "a.m.", 8, 30, 28, 10, true, true);
  add(ControlKind::RadioButton, 111, "p.m.", 40, 30, 28, 10, false, false);
  add(ControlKind::RadioButton, 120, "one", 8, 40, 28, 10, true, true);
  add(ControlKind::RadioButton, 121, "two", 40, 40, 28, 10, false, false);
  // The group flag here closes the second radio pair, as a new group starts with Cancel.
  add(ControlKind::PushButton, IDCANCEL, "Cancel", 8, 48, 36, 12, true, true);
  add(ControlKind::DefPushButton, IDOK, "OK", 50, 48, 36, 12, true, false);
  // Controls that no test looks up by id share -1.
  add(ControlKind::StaticText, -1, ":", 26, 16, 4, 8, false, false);
  add(ControlKind::StaticText, -1, "hr.", 8, 4, 16, 8, false, false);
  add(ControlKind::ShadeFrame, -1, "", 4, 2, 84, 26, false, false);
  add(ControlKind::ShadeLine, -1, "", 4, 45, 84, 1, false, false);
  add(ControlKind::Icon, 130, "zabout", 76, 2, 0, 0, false, false);
  return d;
}

// Records the procedure's calls; each one may act on the dialog.
class RecordingDialog : public DialogProcedure {
 public:
  void Setup(DialogControls& dialog) override {
    ++setups;
    if (onSetup) onSetup(dialog);
  }
  void Command(DialogControls& dialog, int id, Notification notification) override {
    // Recorded before any callback runs, so a call that ends the dialog is in the list as well.
    commands.emplace_back(id, notification);
    if (onCommand) {
      // A callback replaces the base class's handling entirely; a test that sets one must end the
      // dialog itself.
      onCommand(dialog, id, notification);
    } else {
      DialogProcedure::Command(dialog, id, notification);
    }
  }

  int setups = 0;
  std::vector<std::pair<int, Notification>> commands;
  std::function<void(DialogControls&)> onSetup;
  std::function<void(DialogControls&, int, Notification)> onCommand;
};

class QtDialogTest : public ::testing::Test {
 protected:
  // Runs the dialog modally; `act` runs once the dialog is shown. A dialog
  // still open after a few seconds is ended with -99.
  int RunWith(const std::function<void()>& act) {
    // Queued before Run, so it fires inside the event loop that Run starts. The wait for
    // visibility keeps `act` from touching a dialog not yet shown.
    QTimer::singleShot(0, &guard_, [&] {
      PumpUntil([&] { return dialog_.Widget() && dialog_.Widget()->isVisible(); });
      act();
    });
    // Turns a dialog that nobody ends into a failed comparison of results instead of a test that
    // hangs.
    QTimer::singleShot(5000, &guard_, [&] { dialog_.End(-99); });
    return dialog_.Run();
  }
  static void Key(QWidget* to, int key) {
    // Only the press is sent, straight to the widget and handled before this returns, so the
    // widget needs no keyboard focus.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
  }

  // Declared before the dialog that is given it, so it is built first and destroyed last.
  RecordingDialog procedure_;
  QtDialog dialog_{nullptr, TimeLikeDialog(), procedure_};
  // The receiver of the test's timers, which go with the test.
  QObject guard_;
};

TEST_F(QtDialogTest, ControlsAreMadeInTemplateOrderWithTheirIdsAndTexts) {
  EXPECT_EQ(dialog_.Widget()->windowTitle(), QStringLiteral("Clock - set time "));
  const std::vector<QWidget*> controls = dialog_.Controls();
  // Must hold before the fixed positions 10 to 12 are read below.
  ASSERT_EQ(controls.size(), TimeLikeDialog().controls.size());
  EXPECT_NE(qobject_cast<QLineEdit*>(dialog_.Control(100)), nullptr);
  auto* am = qobject_cast<QRadioButton*>(dialog_.Control(110));
  ASSERT_NE(am, nullptr);
  EXPECT_EQ(am->text(), QStringLiteral("a.m."));
  auto* ok = qobject_cast<QPushButton*>(dialog_.Control(IDOK));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_FALSE(qobject_cast<QPushButton*>(dialog_.Control(IDCANCEL))->isDefault());
  EXPECT_EQ(qobject_cast<QLabel*>(controls[10])->text(), QStringLiteral("hr."));
  EXPECT_EQ(qobject_cast<QFrame*>(controls[11])->frameShape(), QFrame::Panel);
  EXPECT_EQ(qobject_cast<QFrame*>(controls[12])->frameShape(), QFrame::HLine);
  const auto* icon = qobject_cast<QLabel*>(dialog_.Control(130));
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->pixmap().isNull());
  EXPECT_EQ(dialog_.Control(4242), nullptr);
}

TEST_F(QtDialogTest, TabOrderIsTheTemplateOrderOfTabStops) {
  std::vector<QWidget*> expected;
  // 111 and 121 are missing because their template entries are not tab stops.
  for (int id : {100, 101, 102, 110, 120, IDCANCEL, IDOK}) expected.push_back(dialog_.Control(id));
  std::vector<QWidget*> chain;
  QWidget* w = dialog_.Control(100);
  // Qt's focus chain is a ring, so the walk ends on coming back to field 100; the size limit stops
  // it if it keeps meeting tab stops without getting there. Labels, frames and other widgets
  // without tab focus are passed over.
  do {
    if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    w = w->nextInFocusChain();
  } while (w != dialog_.Control(100) && chain.size() < 20);
  // The chain runs through the dialog itself too, wherever it starts.
  EXPECT_EQ(chain, expected);
}

TEST_F(QtDialogTest, GeometryFollowsDialogUnitsOfTheFont) {
  const DialogBaseUnits units = BaseUnitsOf(dialog_.Widget()->font());
  ASSERT_GT(units.x, 0);
  ASSERT_GT(units.y, 0);
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height, rounded to the nearest pixel: 49 * 6 / 4 = 73.5 gives 74, and 53 * 13 / 8 = 86.125
  // gives 86.
  EXPECT_EQ(DialogUnitsToPixels(49, 53, 92, 64, DialogBaseUnits{6, 13}), QRect(74, 86, 138, 104));
  EXPECT_EQ(DialogUnitsToPixels(8, 14, 16, 12, DialogBaseUnits{8, 16}), QRect(16, 28, 32, 24));
  EXPECT_EQ(dialog_.Widget()->size(), DialogUnitsToPixels(0, 0, 92, 64, units).size());
  EXPECT_EQ(dialog_.Control(101)->geometry(), DialogUnitsToPixels(32, 14, 16, 12, units));
}

TEST_F(QtDialogTest, ItemTextIsCutToTheLimitInCharacters) {
  struct Case {
    const char* name;
    std::string text;
    int limit;
    std::string expected;
  };
  // The last case holds three characters in six bytes of UTF-8; a limit of 2 must keep four bytes,
  // where counting bytes would keep just one character.
  const Case cases[] = {
      {"seven characters, limit five", "0000007", 5, "00000"},
      {"shorter than the limit", "7", 5, "7"},
      {"leading spaces count", "  7", 2, "  "},
      {"no characters", "12", 0, ""},
      {"characters, not bytes", "\xC3\xA4\xC3\xB6\xC3\xBC", 2, "\xC3\xA4\xC3\xB6"},
  };
  for (const Case& c : cases) {
    dialog_.SetItemText(101, c.text);
    EXPECT_EQ(dialog_.ItemText(101, c.limit), c.expected) << c.name;
  }
  dialog_.SetItemText(IDOK, "Done");
  EXPECT_EQ(dialog_.ItemText(IDOK, 10), "Done");
  // An unknown id reads as empty text.
  EXPECT_EQ(dialog_.ItemText(4242, 10), "");
}

TEST_F(QtDialogTest, RadioButtonsAreExclusiveWithinTheirGroupOnly) {
  dialog_.CheckButton(110, true);
  dialog_.CheckButton(120, true);
  EXPECT_TRUE(dialog_.IsButtonChecked(110));
  EXPECT_TRUE(dialog_.IsButtonChecked(120));
  // Checking 111 must clear 110, its partner, and leave 120 in the other group alone.
  dialog_.CheckButton(111, true);
  EXPECT_FALSE(dialog_.IsButtonChecked(110));
  EXPECT_TRUE(dialog_.IsButtonChecked(111));
  EXPECT_TRUE(dialog_.IsButtonChecked(120));
  // The last checked button of a group can be cleared, leaving none.
  dialog_.CheckButton(111, false);
  EXPECT_FALSE(dialog_.IsButtonChecked(110));
  EXPECT_FALSE(dialog_.IsButtonChecked(111));
  // A click checks one and clears the other, and is reported.
  dialog_.Control(121)->setEnabled(true);
  qobject_cast<QRadioButton*>(dialog_.Control(121))->click();
  EXPECT_TRUE(dialog_.IsButtonChecked(121));
  EXPECT_FALSE(dialog_.IsButtonChecked(120));
  // Guards the call of back(), which is undefined on an empty vector.
  ASSERT_FALSE(procedure_.commands.empty());
  EXPECT_EQ(procedure_.commands.back(), std::make_pair(121, Notification::Clicked));
}

TEST_F(QtDialogTest, EnableAndTopmost) {
  dialog_.EnableItem(110, false);
  EXPECT_FALSE(dialog_.Control(110)->isEnabled());
  dialog_.EnableItem(110, true);
  EXPECT_TRUE(dialog_.Control(110)->isEnabled());
  EXPECT_FALSE(dialog_.IsTopmost());
  dialog_.SetTopmost();
  // Looks at the window's own flag, so the request is seen to have reached Qt.
  EXPECT_TRUE(dialog_.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(QtDialogTest, RunReturnsTheResultEndWasGiven) {
  // Text set during setup must already be in the field when the dialog shows, which the action
  // below checks.
  procedure_.onSetup = [](DialogControls& d) { d.SetItemText(100, "12"); };
  procedure_.onCommand = [](DialogControls& d, int id, Notification n) {
    if (id == IDOK && n == Notification::Clicked) d.End(IDOK);
  };
  const int result = RunWith([&] {
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog_.Control(100))->text(), QStringLiteral("12"));
    qobject_cast<QPushButton*>(dialog_.Control(IDOK))->click();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(procedure_.setups, 1);
  EXPECT_TRUE(dialog_.HasEnded());
}

TEST_F(QtDialogTest, EscapeIsCancelAndTheProcedureDecides) {
  // A procedure that keeps the dialog open on Cancel the first time.
  int cancels = 0;
  // The count goes up only for a click on Cancel, since && stops at the first false condition.
  // Escape makes it 1 and the dialog stays open; closing the window makes it 2 and ends it, so
  // both ways arrive as the same command.
  procedure_.onCommand = [&](DialogControls& d, int id, Notification n) {
    if (id == IDCANCEL && n == Notification::Clicked && ++cancels == 2) d.End(IDCANCEL);
  };
  const int result = RunWith([&] {
    Key(dialog_.Control(100), Qt::Key_Escape);
    EXPECT_TRUE(dialog_.Widget()->isVisible());
    dialog_.Widget()->close();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(cancels, 2);
}

TEST_F(QtDialogTest, TheBaseProcedureEndsWithCancel) {
  // With no callback set, the recorder hands the command to the base class, which is what ends the
  // dialog here.
  const int result = RunWith([&] { Key(dialog_.Control(101), Qt::Key_Escape); });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(QtDialogTest, EnterInAFieldPressesTheDefaultButton) {
  // Ends with the id of whichever button was clicked, so a result of IDOK shows that Enter chose
  // the default button and not Cancel, which comes earlier in the template.
  procedure_.onCommand = [](DialogControls& d, int id, Notification n) {
    if (n == Notification::Clicked) d.End(id);
  };
  const int result = RunWith([&] {
    dialog_.SetFocusItem(101);
    Key(dialog_.Control(101), Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(QtDialogTest, FieldLosingTheFocusIsReported) {
  procedure_.onCommand = [](DialogControls& d, int id, Notification n) {
    // Rewrites the field as the time dialog does with its minutes.
    if (id == 101 && n == Notification::KillFocus && d.ItemText(101, 5) == "5")
      d.SetItemText(101, "05");
  };
  const int result = RunWith([&] {
    // Qt gives a widget the focus only in the active window, so activation is awaited first;
    // otherwise field 101 would have no focus to lose.
    dialog_.Widget()->activateWindow();
    PumpUntil([&] { return QApplication::activeWindow() == dialog_.Widget(); });
    dialog_.SetFocusItem(101);
    PumpUntil([&] { return dialog_.Control(101)->hasFocus(); });
    // The text goes in while 101 has the focus; moving to 102 then reports the loss, and the
    // callback turns "5" into "05".
    dialog_.SetItemText(101, "5");
    dialog_.SetFocusItem(102);
    PumpUntil([&] { return dialog_.Control(102)->hasFocus(); });
    dialog_.End(7);
  });
  EXPECT_EQ(result, 7);
  const auto lost = std::make_pair(101, Notification::KillFocus);
  EXPECT_NE(std::find(procedure_.commands.begin(), procedure_.commands.end(), lost),
            procedure_.commands.end());
  EXPECT_EQ(dialog_.ItemText(101, 5), "05");
  // Closing the dialog moves the focus away too, but nothing more reaches
  // the procedure once it has ended.
  EXPECT_EQ(procedure_.commands.back(), lost);
}

TEST_F(QtDialogTest, EndDuringSetupNeverShowsTheDialog) {
  procedure_.onSetup = [](DialogControls& d) { d.End(3); };
  // Calls Run directly: RunWith would wait for the dialog to become visible, which must not happen
  // here.
  EXPECT_EQ(dialog_.Run(), 3);
  EXPECT_FALSE(dialog_.Widget()->isVisible());
}

TEST_F(QtDialogTest, MessageBoxBelongsToTheDialog) {
  QWidget* owner = nullptr;
  QString text;
  const int result = RunWith([&] {
    // Queued before MessageBox is called, because that call blocks; the timer fires in the box's
    // own event loop, notes its parent and title, and closes it.
    QTimer::singleShot(0, &guard_, [&] {
      PumpUntil([] { return QApplication::activeModalWidget() != nullptr; });
      QWidget* box = QApplication::activeModalWidget();
      owner = box->parentWidget();
      text = box->windowTitle();
      box->close();
    });
    // Closing a box that has only an OK button counts as OK.
    EXPECT_EQ(dialog_.MessageBox("Invalid hour - please try again.", "ERROR", MessageBoxStyle::Ok),
              IDOK);
    dialog_.End(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(owner, dialog_.Widget());
  EXPECT_EQ(text, QStringLiteral("ERROR"));
}

}  // namespace
}  // namespace horalux

/*
 * Checks the screen saver dialog in two ways: its template is compared control by control with a
 * table, and its behaviour is driven by scripts that play the user. A script runs while the dialog
 * is open, types into fields 100 (delay) and 101 (change time) and clicks a button; the test then
 * looks at the dialog left behind and at the SaverTimes it was given. The rule behind the cases is
 * that OK stores both values or neither, and that a refused entry leaves the dialog open with the
 * text as typed.
 */
#include "timekeeping/SaverDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/DialogTemplates.h"
#include "tests/support/FakePlatform.h"

namespace horalux {
namespace {

constexpr const char* kInvalidDelay = "Invalid delay - please try again.";
constexpr const char* kInvalidChangeTime = "Invalid change time - please try again.";

// Runs the dialog on settings as the Screen Saver command does, with the
// user's actions in script; the dialog it left.
const FakeDialog& RunSaverDialog(FakePlatform& platform, SaverTimes& settings,
                                 DialogScript script) {
  // The script must be queued before RunDialog, which plays it. The dialog returned belongs to
  // platform, so the reference is good as long as platform lives; the procedure itself is gone on
  // return.
  SaverDialog procedure(settings);
  platform.ScriptDialog(std::move(script));
  platform.RunDialog(nullptr, ScreenSaverBox(), procedure);
  return *platform.Dialogs().back();
}

TEST(SaverDialog, TheTemplate) {
  const DialogTemplate& d = ScreenSaverBox();
  EXPECT_EQ(d.name, "scr_svr");
  // The addresses are compared, so the lookup by name must give the very same template object and
  // not an equal one.
  EXPECT_EQ(FindDialogTemplate("scr_svr"), &d);
  EXPECT_EQ(d.caption, "Screen Saver");
  EXPECT_EQ((std::vector<int>{d.x, d.y, d.cx, d.cy}), (std::vector<int>{19, 19, 171, 54}));
  struct Expected {
    ControlKind kind;
    int id;
    const char* text;
    bool tabStop;
  } expected[] = {
      {ControlKind::Edit, 100, "", true},
      {ControlKind::Edit, 101, "", true},
      {ControlKind::DefPushButton, IDOK, "OK", true},
      {ControlKind::PushButton, IDCANCEL, "Cancel", true},
      {ControlKind::StaticText, -1, "Set delay to 0 to turn screen saver off", false},
      {ControlKind::StaticText, -1, "Delay (minutes)", false},
      {ControlKind::StaticText, -1, "Change time (seconds)", false},
      {ControlKind::ShadeFrame, -1, "", false},
      {ControlKind::ShadeLine, -1, "", false},
  };
  // The loop indexes expected with the positions of d.controls, so a different count has to stop
  // the test here.
  ASSERT_EQ(d.controls.size(), std::size(expected));
  for (std::size_t i = 0; i < d.controls.size(); ++i) {
    SCOPED_TRACE(i);
    const ControlTemplate& c = d.controls[i];
    EXPECT_EQ(c.kind, expected[i].kind);
    EXPECT_EQ(c.id, expected[i].id);
    EXPECT_EQ(c.text, expected[i].text);
    EXPECT_EQ(c.tabStop, expected[i].tabStop);
    // Every control lies inside the dialog.
    EXPECT_GE(c.x, 0);
    EXPECT_GE(c.y, 0);
    EXPECT_LE(c.x + c.cx, d.cx);
    EXPECT_LE(c.y + c.cy, d.cy);
  }
  // The shaded line is vertical, between the fields and the buttons.
  const ControlTemplate& line = d.controls[8];
  // Index 8 is the ShadeLine at the end of the table above; 0 is the delay field and 2 the OK
  // button.
  EXPECT_GT(line.cy, line.cx);
  EXPECT_LT(d.controls[0].x + d.controls[0].cx, line.x);
  EXPECT_GT(d.controls[2].x, line.x);
}

TEST(SaverDialog, ShowsTheSettingsTopmostWithTheFocusInTheDelay) {
  FakePlatform platform;
  SaverTimes settings;  // no settings file: 1 and 10
  const FakeDialog& dialog =
      RunSaverDialog(platform, settings, [](FakeDialog& d, DialogProcedure&) {
        EXPECT_EQ(d.Text(100), "1");
        EXPECT_EQ(d.Text(101), "10");
        EXPECT_EQ(d.FocusedItem(), 100);
        EXPECT_TRUE(d.IsTopmost());
        d.Click(IDCANCEL);
      });
  EXPECT_EQ(dialog.Result(), IDCANCEL);
}

// The delay's text is selected, so that typing replaces it.
TEST(SaverDialog, TypingReplacesTheDelay) {
  FakePlatform platform;
  SaverTimes settings;
  RunSaverDialog(platform, settings, [](FakeDialog& d, DialogProcedure&) {
    EXPECT_EQ(d.SelectedItem(), 100);
    // TypeKeys goes through the selection, unlike Type, which sets the whole text. Were the
    // default 1 not selected, the 5 would join it and the stored delay would not be 5.
    d.TypeKeys(100, "5");
    d.Click(IDOK);
  });
  EXPECT_EQ(settings.SaverDelay, 5);
}

// A text longer than two characters counts by its first two: 150 gives 15 and 100 gives 10, so
// neither is refused. A delay may be 0, a change time may not. One OK reports both wrong fields,
// the delay first.
TEST(SaverDialog, OkChecksBothFieldsEveryTime) {
  struct Case {
    const char* name;
    const char* delay;
    const char* changeTime;
    bool stored;
    // Compared when stored is true; the zeros in the refused cases are fillers.
    int storedDelay, storedChangeTime;
    std::vector<std::string> messages;
    int focus;  // after the last message
  } cases[] = {
      {"as shown", "1", "10", true, 1, 10, {}, 0},
      {"a delay of 0 turns the saver off", "0", "10", true, 0, 10, {}, 0},
      {"the largest values", "99", "99", true, 99, 99, {}, 0},
      {"150 is read as 15", "150", "10", true, 15, 10, {}, 0},
      {"a change time of 100 is read as 10", "5", "100", true, 5, 10, {}, 0},
      {"a space before the digit", " 7", "10", true, 7, 10, {}, 0},
      {"a change time of 0", "1", "0", false, 0, 0, {kInvalidChangeTime}, 101},
      {"a delay of -1", "-1", "10", false, 0, 0, {kInvalidDelay}, 100},
      {"an empty delay", "", "10", false, 0, 0, {kInvalidDelay}, 100},
      {"a letter", "x", "10", false, 0, 0, {kInvalidDelay}, 100},
      {"a space after the digit", "7 ", "10", false, 0, 0, {kInvalidDelay}, 100},
      {"an empty change time", "1", "", false, 0, 0, {kInvalidChangeTime}, 101},
      {"both wrong", "-1", "0", false, 0, 0, {kInvalidDelay, kInvalidChangeTime}, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    SaverTimes settings;
    // No case stores 3 or 30, and the defaults are 1 and 10, so these values show whether a
    // refused entry wrote anything.
    settings.SaverDelay = 3;
    settings.SaverChangeTime = 30;
    const FakeDialog& dialog =
        RunSaverDialog(platform, settings, [&](FakeDialog& d, DialogProcedure&) {
          d.Type(100, c.delay);
          d.Type(101, c.changeTime);
          d.Click(IDOK);
          // An accepted entry has ended the dialog by now, so there is no focus or text left to
          // judge.
          if (!c.stored) {
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(d.FocusedItem(), c.focus);
            // The user's text stays as typed.
            EXPECT_EQ(d.Text(100), c.delay);
            EXPECT_EQ(d.Text(101), c.changeTime);
          }
        });
    std::vector<std::string> texts;
    for (const MessageBoxRecord& box : dialog.MessageBoxes()) {
      texts.push_back(box.text);
      EXPECT_EQ(box.caption, "ERROR");
      EXPECT_EQ(box.style, MessageBoxStyle::Ok);
      EXPECT_EQ(box.owner, "dialog:scr_svr");
    }
    EXPECT_EQ(texts, c.messages);
    if (c.stored) {
      EXPECT_EQ(dialog.Result(), IDOK);
      EXPECT_EQ(settings.SaverDelay, c.storedDelay);
      EXPECT_EQ(settings.SaverChangeTime, c.storedChangeTime);
    } else {
      // Left open, then cancelled: nothing stored.
      EXPECT_EQ(dialog.Result(), IDCANCEL);
      EXPECT_EQ(settings.SaverDelay, 3);
      EXPECT_EQ(settings.SaverChangeTime, 30);
    }
  }
}

TEST(SaverDialog, CancelChangesNothing) {
  FakePlatform platform;
  SaverTimes settings;
  const SaverTimes before = settings;
  const FakeDialog& dialog =
      RunSaverDialog(platform, settings, [](FakeDialog& d, DialogProcedure&) {
        // Both values would pass on OK, so it is Cancel alone that keeps them out of the settings.
        d.Type(100, "42");
        d.Type(101, "7");
        d.Click(IDCANCEL);
      });
  EXPECT_EQ(dialog.Result(), IDCANCEL);
  EXPECT_TRUE(dialog.MessageBoxes().empty());
  EXPECT_EQ(settings, before);
}

}  // namespace
}  // namespace horalux

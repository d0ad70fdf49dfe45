/*
 * Drives the Set Alarm dialog with scripts that play the user and checks what it shows, what it
 * refuses and what it writes to Settings. The hour is stored on the 24-hour scale in both modes:
 * the 12-hour mode converts it with the a.m. and p.m. radios when the dialog opens and again on
 * OK. OK judges all the fields in one pass, with a message for each bad one, and stores nothing
 * unless all are valid. Leaving by Cancel, Escape or the close button writes nothing.
 */
#include "timekeeping/SetAlarmDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "resources/DialogTemplates.h"
#include "shell/Settings.h"
#include "tests/support/FakePlatform.h"

namespace horalux {
namespace {

constexpr const char* kInvalidHour = "Invalid hour - please try again.";
constexpr const char* kInvalidMinutes = "Invalid minutes - please try again.";
constexpr const char* kInvalidBeeps = "Invalid beeps - please try again.";
constexpr const char* kInvalidInterval = "Invalid interval - please try again.";

// Keeps the order of the boxes, so comparing the result with a list also checks the order in which
// the fields were judged.
std::vector<std::string> Texts(const std::vector<MessageBoxRecord>& boxes) {
  std::vector<std::string> texts;
  for (const MessageBoxRecord& box : boxes) texts.push_back(box.text);
  return texts;
}

// Runs the dialog on settings; the result.
int RunAlarm(FakePlatform& platform, Settings& settings, bool use24Hour, DialogScript script) {
  // The dialog works on the caller's settings by reference, so the caller sees what OK stored
  // after the run. The script has to be queued before RunDialog plays it.
  SetAlarmDialog dialog(settings, use24Hour);
  platform.ScriptDialog(std::move(script));
  return platform.RunDialog(nullptr, SetAlarmBox(), dialog);
}

// The default alarm is noon: hour 12 with p.m. selected. Minutes and seconds are shown with two
// digits, beeps and interval without padding.
TEST(SetAlarmDialog, OpensWithTheDefaultsIn12HourMode) {
  FakePlatform platform;
  Settings settings;
  RunAlarm(platform, settings, false, [](FakeDialog& d, DialogProcedure&) {
    EXPECT_EQ(d.Template().caption, "Clock - set alarm ");
    EXPECT_TRUE(d.IsTopmost());
    EXPECT_FALSE(d.IsChecked(IDC_ALARM_ON));
    EXPECT_TRUE(d.IsChecked(IDC_ALARM_OFF));
    EXPECT_EQ(d.Text(IDC_HOUR), "12");
    EXPECT_FALSE(d.IsChecked(IDC_AM));
    EXPECT_TRUE(d.IsChecked(IDC_PM));
    EXPECT_EQ(d.Text(IDC_MINUTE), "00");
    EXPECT_EQ(d.Text(IDC_SECOND), "00");
    EXPECT_EQ(d.Text(IDC_BEEPS), "5");
    EXPECT_EQ(d.Text(IDC_INTERVAL), "500");
    d.PressEscape();
  });
}

// The hour field has the focus with its text selected, so that typing 8
// gives 8, not 128.
TEST(SetAlarmDialog, TypingReplacesTheHour) {
  FakePlatform platform;
  Settings settings;
  RunAlarm(platform, settings, true, [](FakeDialog& d, DialogProcedure&) {
    EXPECT_EQ(d.FocusedItem(), IDC_HOUR);
    EXPECT_EQ(d.SelectedItem(), IDC_HOUR);
    d.TypeKeys(IDC_HOUR, "8");
    d.Click(IDOK);
  });
  EXPECT_EQ(settings.AlarmHour, 8);
}

TEST(SetAlarmDialog, In24HourModeTheRadiosAreOffAndDisabled) {
  FakePlatform platform;
  Settings settings;
  settings.AlarmHour = 7;
  RunAlarm(platform, settings, true, [](FakeDialog& d, DialogProcedure&) {
    // A one-digit hour is padded with a space, not a zero.
    EXPECT_EQ(d.Text(IDC_HOUR), " 7");
    EXPECT_FALSE(d.IsChecked(IDC_AM));
    EXPECT_FALSE(d.IsChecked(IDC_PM));
    EXPECT_FALSE(d.IsEnabled(IDC_AM));
    EXPECT_FALSE(d.IsEnabled(IDC_PM));
    d.PressEscape();
  });
}

TEST(SetAlarmDialog, OkStoresAllSevenFieldsOnlyWhenEveryFieldIsValid) {
  struct Case {
    const char* name;
    bool use24Hour;
    int onOff;  // radio clicked
    const char* hour;
    // 0 stands for no click and is used in the 24-hour cases, where the radios are disabled.
    int amPm;  // radio clicked in 12-hour mode
    const char* minute;
    const char* beeps;
    const char* interval;
    std::vector<std::string> messages;
    std::optional<int> focus;
    // Compared when no message is expected; the 0 in a refused case is a filler.
    std::int32_t storedHour;  // when stored
  };
  const Case cases[] = {
      {"24-hour 0", true, IDC_ALARM_ON, "0", 0, "15", "5", "500", {}, std::nullopt, 0},
      {"12 a.m. is 0", false, IDC_ALARM_ON, "12", IDC_AM, "15", "5", "500", {}, std::nullopt, 0},
      {"12 p.m. is 12", false, IDC_ALARM_ON, "12", IDC_PM, "15", "5", "500", {}, std::nullopt, 12},
      {"7 p.m. is 19", false, IDC_ALARM_ON, "7", IDC_PM, "15", "5", "500", {}, std::nullopt, 19},
      {"3 a.m.", false, IDC_ALARM_ON, "3", IDC_AM, "15", "5", "500", {}, std::nullopt, 3},
      {"no beeps", true, IDC_ALARM_ON, "8", 0, "15", "0", "500", {}, std::nullopt, 8},
      {"65535 beeps", true, IDC_ALARM_ON, "8", 0, "15", "65535", "500", {}, std::nullopt, 8},
      {"interval 999", true, IDC_ALARM_ON, "8", 0, "15", "5", "999", {}, std::nullopt, 8},
      {"interval 1000",
       true,
       IDC_ALARM_ON,
       "8",
       0,
       "15",
       "5",
       "1000",
       {kInvalidInterval},
       IDC_INTERVAL,
       0},
      {"interval -1",
       true,
       IDC_ALARM_ON,
       "8",
       0,
       "15",
       "5",
       "-1",
       {kInvalidInterval},
       IDC_INTERVAL,
       0},
      {"65536 beeps",
       true,
       IDC_ALARM_ON,
       "8",
       0,
       "15",
       "65536",
       "500",
       {kInvalidBeeps},
       IDC_BEEPS,
       0},
      {"negative beeps",
       true,
       IDC_ALARM_ON,
       "8",
       0,
       "15",
       "-3",
       "500",
       {kInvalidBeeps},
       IDC_BEEPS,
       0},
      {"alarm off with bad minutes",
       true,
       IDC_ALARM_OFF,
       "8",
       0,
       "61",
       "5",
       "500",
       {kInvalidMinutes},
       IDC_MINUTE,
       0},
      {"hour and interval",
       false,
       IDC_ALARM_ON,
       "13",
       IDC_AM,
       "15",
       "5",
       "x",
       {kInvalidHour, kInvalidInterval},
       IDC_INTERVAL,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    Settings settings;
    settings.AlarmHour = 15;  // p.m., so that a stored a.m. hour must change AlarmAM
    settings.AlarmAM = false;
    // The dialog has no control for this field. It is set to true so that a dialog storing a whole
    // fresh Settings would be caught.
    settings.AlarmFlashing = true;
    const Settings before = settings;
    std::optional<int> focus;
    const int result =
        RunAlarm(platform, settings, c.use24Hour, [&](FakeDialog& d, DialogProcedure&) {
          d.Click(c.onOff);
          d.Type(IDC_HOUR, c.hour);
          // Without this click the radio would stay at p.m., as the stored hour 15 set it, and 12
          // a.m. would be stored as 12 instead of 0.
          if (c.amPm) d.Click(c.amPm);
          d.Type(IDC_MINUTE, c.minute);
          d.Type(IDC_SECOND, "30");
          d.Type(IDC_BEEPS, c.beeps);
          d.Type(IDC_INTERVAL, c.interval);
          d.Click(IDOK);
          // The focus is taken before Cancel closes the dialog. After several messages it is on
          // the last bad field: hour 13 and interval x leave it on the interval.
          focus = d.FocusedItem();
          // A valid entry has already ended the dialog with IDOK, and a click on Cancel must not
          // follow it.
          if (!d.IsEnded()) d.Click(IDCANCEL);
        });
    EXPECT_EQ(Texts(platform.MessageBoxes()), c.messages);
    for (const MessageBoxRecord& box : platform.MessageBoxes()) {
      EXPECT_EQ(box.owner, "dialog:set_alarm");
      EXPECT_EQ(box.caption, "ERROR");
      EXPECT_EQ(box.style, MessageBoxStyle::Ok);
    }
    if (c.messages.empty()) {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(settings.AlarmOn, c.onOff == IDC_ALARM_ON);
      EXPECT_EQ(settings.AlarmHour, c.storedHour);
      // AlarmAM follows from the stored hour in both modes: 0, 3 and 8 give true, 12 and 19 give
      // false.
      EXPECT_EQ(settings.AlarmAM, c.storedHour < 12);
      EXPECT_EQ(settings.AlarmMinute, 15);
      EXPECT_EQ(settings.AlarmSecond, 30);
      // The number is compared as text with what was typed. This holds because the accepted cases
      // have no spaces, signs or leading zeros in these two fields.
      EXPECT_EQ(std::to_string(settings.AlarmBeeps), c.beeps);
      EXPECT_EQ(std::to_string(settings.AlarmInterval), c.interval);
      EXPECT_TRUE(settings.AlarmFlashing) << "not the dialog's field";
    } else {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(focus, c.focus);
      // The whole structure is compared, so one valid field written before a bad one was found
      // would show.
      EXPECT_EQ(settings, before);
    }
  }
}

TEST(SetAlarmDialog, CancelKeepsEveryFieldAndReopeningShowsWhatWasStored) {
  FakePlatform platform;
  Settings settings;
  RunAlarm(platform, settings, false, [](FakeDialog& d, DialogProcedure&) {
    d.Click(IDC_ALARM_ON);
    d.Type(IDC_HOUR, "7");
    d.Click(IDC_PM);
    d.Type(IDC_MINUTE, "5");
    d.Click(IDOK);
  });
  // 7 p.m. must have become 19, or the rest of the test would compare against the wrong stored
  // state.
  ASSERT_EQ(settings.AlarmHour, 19);
  ASSERT_EQ(settings.AlarmMinute, 5);
  const Settings stored = settings;
  RunAlarm(platform, settings, false, [](FakeDialog& d, DialogProcedure&) {
    // The hour 9 is valid in itself, so nothing but Cancel stops this edit and the alarm's off
    // radio from being stored.
    d.Type(IDC_HOUR, "9");
    d.Click(IDC_ALARM_OFF);
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(settings, stored);
  // Reopened in 24-hour mode, the stored hour shows as 19.
  RunAlarm(platform, settings, true, [](FakeDialog& d, DialogProcedure&) {
    EXPECT_TRUE(d.IsChecked(IDC_ALARM_ON));
    EXPECT_EQ(d.Text(IDC_HOUR), "19");
    EXPECT_EQ(d.Text(IDC_MINUTE), "05");
    // The close button is the other way out without OK, and it too must leave the settings alone.
    d.Close();
  });
  EXPECT_EQ(settings, stored);
}

}  // namespace
}  // namespace horalux

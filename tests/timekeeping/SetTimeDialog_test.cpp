#include "timekeeping/SetTimeDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "resources/DialogTemplates.h"
#include "tests/support/FakePlatform.h"
#include "timekeeping/DateCalc.h"

namespace horalux {
namespace {

constexpr const char* kInvalidHour = "Invalid hour - please try again.";
constexpr const char* kInvalidMinutes = "Invalid minutes - please try again.";
constexpr const char* kInvalidSeconds = "Invalid seconds - please try again.";

std::vector<std::string> Texts(const std::vector<MessageBoxRecord>& boxes) {
  std::vector<std::string> texts;
  for (const MessageBoxRecord& box : boxes) texts.push_back(box.text);
  return texts;
}

class SetTimeDialogTest : public ::testing::Test {
 protected:
  // Runs the dialog with the user's part; its result.
  int Run(bool use24Hour, DialogScript script) {
    dialog_.emplace(platform_, use24Hour);
    platform_.ScriptDialog(std::move(script));
    return platform_.RunDialog(nullptr, SetTimeBox(), *dialog_);
  }
  FakeDialog& Last() { return *platform_.Dialogs().back(); }

  FakePlatform platform_;
  std::optional<SetTimeDialog> dialog_;
};

TEST_F(SetTimeDialogTest, OpensWithTheTimeOfTheMomentTopmost) {
  struct Case {
    const char* name;
    bool use24Hour;
    DateTime now;
    const char* hour;
    std::optional<int> checked;  // the radio selected, none: both off and disabled
  };
  const Case cases[] = {
      {"24-hour just after midnight", true, {1996, 3, 5, 0, 30, 7, 0}, " 0", std::nullopt},
      {"24-hour afternoon", true, {1996, 3, 5, 13, 5, 7, 0}, "13", std::nullopt},
      {"12-hour just after midnight is 12 a.m.", false, {1996, 3, 5, 0, 30, 7, 0}, "12", IDC_AM},
      {"12-hour half past noon is 12 p.m.", false, {1996, 3, 5, 12, 30, 7, 0}, "12", IDC_PM},
      {"12-hour 13:05 is 1 p.m.", false, {1996, 3, 5, 13, 5, 7, 0}, " 1", IDC_PM},
      {"12-hour morning", false, {1996, 3, 5, 9, 5, 7, 0}, " 9", IDC_AM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.SetNow(c.now);
    EXPECT_EQ(Run(c.use24Hour, [](FakeDialog& d, DialogProcedure&) { d.PressEscape(); }), IDCANCEL);
    FakeDialog& d = Last();
    EXPECT_EQ(d.Template().caption, "Clock - set time ");
    EXPECT_TRUE(d.IsTopmost());
    EXPECT_EQ(d.Text(IDC_HOUR), c.hour);
    EXPECT_EQ(d.Text(IDC_MINUTE), TwoDigitNumber(c.now.minute));
    EXPECT_EQ(d.Text(IDC_SECOND), "07");
    EXPECT_EQ(d.IsChecked(IDC_AM), c.checked == IDC_AM);
    EXPECT_EQ(d.IsChecked(IDC_PM), c.checked == IDC_PM);
    EXPECT_EQ(d.IsEnabled(IDC_AM), !c.use24Hour);
    EXPECT_EQ(d.IsEnabled(IDC_PM), !c.use24Hour);
    EXPECT_EQ(d.FocusedItem(), IDC_HOUR);
  }
  EXPECT_TRUE(platform_.TimeSteps().empty());
  EXPECT_TRUE(platform_.MessageBoxes().empty());
}

TEST_F(SetTimeDialogTest, TheFieldsAreJudgedInOrderOnOk) {
  struct Case {
    const char* name;
    bool use24Hour;
    const char* hour;
    const char* minute;
    const char* second;
    int radio;  // clicked before OK in 12-hour mode
    std::vector<std::string> messages;
    std::optional<int> focus;        // after the messages
    std::optional<int> enteredHour;  // the 24-hour hour entered, when valid
  };
  const Case cases[] = {
      {"24-hour 0 accepted", true, " 0", "30", "00", 0, {}, std::nullopt, 0},
      {"12-hour 12 a.m. is 0", false, "12", "30", "00", IDC_AM, {}, std::nullopt, 0},
      {"12-hour 12 p.m. is 12", false, "12", "30", "00", IDC_PM, {}, std::nullopt, 12},
      {"12-hour 7 p.m. is 19", false, "7", "30", "00", IDC_PM, {}, std::nullopt, 19},
      {"12-hour 13", false, "13", "30", "00", IDC_AM, {kInvalidHour}, IDC_HOUR, std::nullopt},
      {"12-hour 0", false, "0", "30", "00", IDC_AM, {kInvalidHour}, IDC_HOUR, std::nullopt},
      {"24-hour 24", true, "24", "30", "00", 0, {kInvalidHour}, IDC_HOUR, std::nullopt},
      {"-1", true, "-1", "30", "00", 0, {kInvalidHour}, IDC_HOUR, std::nullopt},
      {"60 minutes", true, "10", "60", "00", 0, {kInvalidMinutes}, IDC_MINUTE, std::nullopt},
      {"1a", true, "1a", "30", "00", 0, {kInvalidHour}, IDC_HOUR, std::nullopt},
      {"empty seconds", true, "10", "30", "", 0, {kInvalidSeconds}, IDC_SECOND, std::nullopt},
      {"7 and a space", true, "7 ", "30", "00", 0, {kInvalidHour}, IDC_HOUR, std::nullopt},
      {"spaces and 7", true, "  7", "30", "00", 0, {}, std::nullopt, 7},
      {"0000007 reads as 00000", true, "0000007", "30", "00", 0, {}, std::nullopt, 0},
      {"wrong hour and seconds",
       true,
       "25",
       "30",
       "61",
       0,
       {kInvalidHour, kInvalidSeconds},
       IDC_SECOND,
       std::nullopt},
      {"all three wrong",
       false,
       "",
       "x",
       "-5",
       IDC_AM,
       {kInvalidHour, kInvalidMinutes, kInvalidSeconds},
       IDC_SECOND,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.SetNow({1996, 3, 5, 10, 0, 0, 0});
    SetTimeDialog procedure(platform, c.use24Hour);
    std::optional<int> focus;
    std::vector<std::string> texts;
    platform.ScriptDialog([&](FakeDialog& d, DialogProcedure&) {
      d.Type(IDC_HOUR, c.hour);
      d.Type(IDC_MINUTE, c.minute);
      d.Type(IDC_SECOND, c.second);
      if (c.radio) d.Click(c.radio);
      d.Click(IDOK);
      texts = Texts(d.MessageBoxes());
      focus = d.FocusedItem();
      if (!d.IsEnded()) {
        // The text typed is still there, and Cancel leaves.
        EXPECT_EQ(d.Text(IDC_HOUR), c.hour);
        d.Click(IDCANCEL);
      }
    });
    const int result = platform.RunDialog(nullptr, SetTimeBox(), procedure);
    EXPECT_EQ(texts, c.messages);
    for (const MessageBoxRecord& box : platform.MessageBoxes()) {
      EXPECT_EQ(box.owner, "dialog:set_time");
      EXPECT_EQ(box.caption, "ERROR");
      EXPECT_EQ(box.style, MessageBoxStyle::Ok);
    }
    if (c.enteredHour) {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(procedure.EnteredTime(), HundredthsOfDay(*c.enteredHour, 30, 0, 0));
      EXPECT_EQ(platform.TimeSteps().size(), 1u);
    } else {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(focus, c.focus);
      EXPECT_TRUE(platform.TimeSteps().empty());
      EXPECT_EQ(platform.NetworkTimeQueries(), 0);
    }
  }
}

TEST_F(SetTimeDialogTest, MinutesAndSecondsGetTwoDigitsWhenTheFocusLeaves) {
  struct Case {
    int field;
    const char* typed;
    const char* after;
  };
  const Case cases[] = {
      {IDC_MINUTE, "5", "05"}, {IDC_MINUTE, "75", "75"}, {IDC_SECOND, "  9", "09"},
      {IDC_SECOND, "x", "x"},  {IDC_MINUTE, "+7", "07"}, {IDC_SECOND, "0000007", "00"},
      {IDC_HOUR, "5", "5"},  // the hour field keeps what was typed
  };
  for (const Case& c : cases) {
    std::string after;
    Run(true, [&](FakeDialog& d, DialogProcedure&) {
      d.Type(c.field, c.typed);
      d.Tab();
      after = d.Text(c.field);
      d.PressEscape();
    });
    EXPECT_EQ(after, c.after) << c.typed;
  }
}

TEST_F(SetTimeDialogTest, OkStepsTheClockByItsErrorToTheMicrosecond) {
  platform_.SetNow({1996, 3, 5, 10, 0, 0, 0});
  platform_.Clock().Move(1234);  // 10:00:01.234
  EXPECT_EQ(Run(true,
                [](FakeDialog& d, DialogProcedure&) {
                  d.Type(IDC_SECOND, "15");
                  d.Click(IDOK);
                  // The dialog waits for the time service's answer.
                  EXPECT_FALSE(d.IsEnded());
                }),
            IDOK);
  ASSERT_EQ(platform_.TimeSteps().size(), 1u);
  EXPECT_EQ(platform_.TimeSteps()[0].microseconds, 13'766'000);
  EXPECT_EQ(dialog_->EnteredTime(), HundredthsOfDay(10, 0, 15, 0));
  EXPECT_EQ(dialog_->SystemTimeAtSet(), HundredthsOfDay(10, 0, 1, 23));
  EXPECT_EQ(platform_.Now(), (DateTime{1996, 3, 5, 10, 0, 15, 0}));
  EXPECT_TRUE(platform_.MessageBoxes().empty());
}

TEST_F(SetTimeDialogTest, ATimeEnteredAcrossMidnightMovesTheDateToo) {
  platform_.SetNow({1996, 2, 29, 23, 59, 50, 0});
  EXPECT_EQ(Run(true,
                [](FakeDialog& d, DialogProcedure&) {
                  d.Type(IDC_HOUR, "0");
                  d.Type(IDC_MINUTE, "00");
                  d.Type(IDC_SECOND, "05");
                  d.Click(IDOK);
                }),
            IDOK);
  ASSERT_EQ(platform_.TimeSteps().size(), 1u);
  EXPECT_EQ(platform_.TimeSteps()[0].microseconds, 15'000'000);
  EXPECT_EQ(platform_.Now(), (DateTime{1996, 3, 1, 0, 0, 5, 0}));
}

TEST_F(SetTimeDialogTest, CancelAndTheCloseButtonChangeNothing) {
  const DateTime now = platform_.Now();
  EXPECT_EQ(Run(true,
                [](FakeDialog& d, DialogProcedure&) {
                  d.Type(IDC_HOUR, "3");
                  d.Click(IDCANCEL);
                }),
            IDCANCEL);
  EXPECT_EQ(Run(false,
                [](FakeDialog& d, DialogProcedure&) {
                  d.Type(IDC_MINUTE, "99");
                  d.Close();
                }),
            IDCANCEL);
  EXPECT_TRUE(platform_.TimeSteps().empty());
  EXPECT_TRUE(platform_.MessageBoxes().empty());
  EXPECT_EQ(platform_.Now(), now);
}

// A setting the system does not make is told in one box owned by the
// dialog, which stays open; the dialog does not end with OK, so nothing is
// learned from it.
TEST_F(SetTimeDialogTest, ARefusalIsToldAndTheDialogStaysOpen) {
  struct Case {
    const char* name;
    void (*prepare)(FakePlatform&);
    const char* message;
    std::size_t steps;
  };
  const Case cases[] = {
      {"not authorised",
       [](FakePlatform& p) {
         p.RefuseNextTimeStep(
             "the system did not allow this user to set the time (Not authorized)");
       },
       "The time was not set: the system did not allow this user to set the time (Not "
       "authorized).",
       1},
      {"network time", [](FakePlatform& p) { p.SetNetworkTimeActive(true); },
       "The time was not set: network time synchronisation keeps this computer's clock right. "
       "It can be turned off in the system's date and time settings.",
       0},
      {"no time service", [](FakePlatform& p) { p.SetTimeServiceAvailable(false); },
       "The time was not set: the system offers no way for a program to set the time (no time "
       "service answers on the system bus).",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    c.prepare(platform);
    const DateTime before = platform.Now();
    SetTimeDialog procedure(platform, true);
    platform.ScriptDialog([&](FakeDialog& d, DialogProcedure&) {
      d.Type(IDC_SECOND, "30");
      d.Click(IDOK);
      // Cancel while the answer is on its way does not cut it short.
      d.Click(IDCANCEL);
      EXPECT_FALSE(d.IsEnded());
      EXPECT_TRUE(procedure.Waiting());
      platform.AnswerTimeService();
      EXPECT_FALSE(procedure.Waiting());
      EXPECT_FALSE(d.IsEnded());
      ASSERT_EQ(d.MessageBoxes().size(), 1u);
      EXPECT_EQ(d.MessageBoxes()[0].text, c.message);
      EXPECT_EQ(d.MessageBoxes()[0].caption, "ERROR");
      d.Click(IDCANCEL);
    });
    EXPECT_EQ(platform.RunDialog(nullptr, SetTimeBox(), procedure), IDCANCEL);
    EXPECT_EQ(platform.TimeSteps().size(), c.steps);
    EXPECT_EQ(platform.Now(), before);
    EXPECT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].owner, "dialog:set_time");
  }
}

}  // namespace
}  // namespace horalux

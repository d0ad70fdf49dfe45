/*
 * Drives the Set Time dialog with scripts against a fake platform that supplies the clock, the
 * message boxes and a time service whose answers come later. OK first judges the fields; a valid
 * entry then goes through ClockSteps, which asks about network time and after that asks for a step
 * by the difference between the entered time and the clock. The dialog waits for the answer and
 * ends with IDOK when the step was made. The tests cover the fields' rules, the size of the step,
 * refusals, closing during the wait, and the fields that follow the clock until the first edit.
 */
#include "timekeeping/SetTimeDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/DateCalc.h"
#include "resources/DialogTemplates.h"
#include "tests/support/FakePlatform.h"
#include "timekeeping/TimeService.h"

namespace horalux {
namespace {

constexpr const char* kInvalidHour = "Invalid hour - please try again.";
constexpr const char* kInvalidMinutes = "Invalid minutes - please try again.";
constexpr const char* kInvalidSeconds = "Invalid seconds - please try again.";

// The texts in the order the boxes appeared, for comparing with an expected list.
std::vector<std::string> Texts(const std::vector<MessageBoxRecord>& boxes) {
  std::vector<std::string> texts;
  for (const MessageBoxRecord& box : boxes) texts.push_back(box.text);
  return texts;
}

// The order of the members matters: steps_ is built on platform_, and dialog_ uses both. They are
// destroyed in reverse, so the dialog goes before what it refers to.
class SetTimeDialogTest : public ::testing::Test {
 protected:
  // Runs the dialog with the user's part; its result.
  int Run(bool use24Hour, DialogScript script) {
    // Replaces the dialog of an earlier run, so one test can run several. The new one stays in
    // dialog_ after the run, for reading EnteredTime and SystemTimeAtSet.
    dialog_.emplace(platform_, steps_, use24Hour);
    platform_.ScriptDialog(std::move(script));
    return platform_.RunDialog(nullptr, SetTimeBox(), *dialog_);
  }
  // The dialog of the latest run, which the platform still holds after it has ended.
  FakeDialog& Last() { return *platform_.Dialogs().back(); }

  FakePlatform platform_;
  ClockSteps steps_{platform_};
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
  // The 12-hour cases cover both meanings of 12: 0:30 shows as 12 with a.m. and 12:30 as 12 with
  // p.m., while 13:05 becomes 1 with p.m. A one-digit hour gets a leading space.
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
    // The script leaves at once; the fields are examined afterwards on the dialog that was kept.
    EXPECT_EQ(Run(c.use24Hour, [](FakeDialog& d, DialogProcedure&) { d.PressEscape(); }), IDCANCEL);
    FakeDialog& d = Last();
    EXPECT_EQ(d.Template().caption, "Clock - set time ");
    EXPECT_TRUE(d.IsTopmost());
    EXPECT_EQ(d.Text(IDC_HOUR), c.hour);
    EXPECT_EQ(d.Text(IDC_MINUTE), TwoDigitNumber(c.now.minute));
    EXPECT_EQ(d.Text(IDC_SECOND), "07");
    // An empty optional equals no value, so in the 24-hour cases this line and the next expect
    // both radios to be off.
    EXPECT_EQ(d.IsChecked(IDC_AM), c.checked == IDC_AM);
    EXPECT_EQ(d.IsChecked(IDC_PM), c.checked == IDC_PM);
    EXPECT_EQ(d.IsEnabled(IDC_AM), !c.use24Hour);
    EXPECT_EQ(d.IsEnabled(IDC_PM), !c.use24Hour);
    EXPECT_EQ(d.FocusedItem(), IDC_HOUR);
  }
  // Opening and leaving the dialog six times must not have asked for a step or shown a message.
  EXPECT_TRUE(platform_.TimeSteps().empty());
  EXPECT_TRUE(platform_.MessageBoxes().empty());
}

// The hour is judged first, then the minutes, then the seconds, and a bad field does not stop the
// others from being judged. The focus ends on the last bad one. A field is read up to five
// characters, so 0000007 counts as 00000 and is a valid hour 0.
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
    // Also decides which checks follow: a value means that the entry is accepted and one step
    // made, none means that it is refused.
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
    // A platform for each case starts the counts of steps, queries and messages from zero.
    FakePlatform platform;
    platform.SetNow({1996, 3, 5, 10, 0, 0, 0});
    ClockSteps steps(platform);
    SetTimeDialog procedure(platform, steps, c.use24Hour);
    std::optional<int> focus;
    std::vector<std::string> texts;
    platform.ScriptDialog([&](FakeDialog& d, DialogProcedure&) {
      d.Type(IDC_HOUR, c.hour);
      d.Type(IDC_MINUTE, c.minute);
      d.Type(IDC_SECOND, c.second);
      if (c.radio) d.Click(c.radio);
      d.Click(IDOK);
      // Taken right after OK, while the time service has not yet answered, so these are the
      // messages about the fields themselves.
      texts = Texts(d.MessageBoxes());
      focus = d.FocusedItem();
      // A valid entry waits for the time service, which answers once the
      // script is done; Cancel now would let go of the step.
      if (!d.IsEnded() && !procedure.Waiting()) {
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
      // The accepted cases all have 30 minutes and 00 seconds, so the hour is the one part that
      // varies. A new accepted case has to keep to that.
      EXPECT_EQ(procedure.EnteredTime(), HundredthsOfDay(*c.enteredHour, 30, 0, 0));
      EXPECT_EQ(platform.TimeSteps().size(), 1u);
    } else {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(focus, c.focus);
      EXPECT_TRUE(platform.TimeSteps().empty());
      // A refused entry must not get as far as the question about network time, which comes before
      // any step.
      EXPECT_EQ(platform.NetworkTimeQueries(), 0);
    }
  }
}

// The rewriting happens when Tab takes the focus away, and it applies to text that reads as a
// valid number: "  9" becomes 09 and +7 becomes 07. Text that is not valid, such as 75 or x, is
// left for OK to judge. With five characters read, 0000007 becomes 00.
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
      // Read before Escape, while the dialog is still open.
      after = d.Text(c.field);
      d.PressEscape();
    });
    EXPECT_EQ(after, c.after) << c.typed;
  }
}

// The step is the entered time minus the clock at OK: 10:00:15 minus 10:00:01.234 is 13.766 s, or
// 13,766,000 microseconds. The fraction the fields do not show is part of the error and must not
// be lost.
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
  // Stops the test when no step was asked, since the next line reads the first one.
  ASSERT_EQ(platform_.TimeSteps().size(), 1u);
  EXPECT_EQ(platform_.TimeSteps()[0].microseconds, 13'766'000);
  EXPECT_EQ(dialog_->EnteredTime(), HundredthsOfDay(10, 0, 15, 0));
  // The clock's time before the step, in hundredths: of 1.234 s, 1 s and 23 hundredths remain.
  EXPECT_EQ(dialog_->SystemTimeAtSet(), HundredthsOfDay(10, 0, 1, 23));
  EXPECT_EQ(platform_.Now(), (DateTime{1996, 3, 5, 10, 0, 15, 0}));
  EXPECT_TRUE(platform_.MessageBoxes().empty());
}

// The fields hold no date, so the step goes the shorter way round the day. From 23:59:50 to
// 0:00:05 that is 15 s forward, not 86,385 s back, and the date moves with it.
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
  // 1996 is a leap year, so the day after 29 February is 1 March.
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
                  // 99 is no valid minute, yet no message may appear: the fields are judged on OK,
                  // not on closing.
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
    // A refusal by the service counts as one step, because the request reached it. In the other
    // two cases the dialog learns beforehand that a step is no use and asks for none.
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
    ClockSteps steps(platform);
    SetTimeDialog procedure(platform, steps, true);
    platform.ScriptDialog([&](FakeDialog& d, DialogProcedure&) {
      d.Type(IDC_SECOND, "30");
      d.Click(IDOK);
      // A second OK while the answer is on its way sends nothing more.
      d.Click(IDOK);
      EXPECT_FALSE(d.IsEnded());
      EXPECT_TRUE(procedure.Waiting());
      // Runs the pending answers inside the script, so that the message and the open dialog can be
      // examined before Cancel.
      platform.AnswerTimeService();
      EXPECT_FALSE(procedure.Waiting());
      EXPECT_FALSE(d.IsEnded());
      // A failure here leaves the script and not the test, so the checks after RunDialog still
      // run.
      ASSERT_EQ(d.MessageBoxes().size(), 1u);
      EXPECT_EQ(d.MessageBoxes()[0].text, c.message);
      EXPECT_EQ(d.MessageBoxes()[0].caption, "ERROR");
      d.Click(IDCANCEL);
    });
    EXPECT_EQ(platform.RunDialog(nullptr, SetTimeBox(), procedure), IDCANCEL);
    EXPECT_EQ(platform.TimeSteps().size(), c.steps);
    EXPECT_EQ(platform.Now(), before);
    // The refusal is told once, and cancelling afterwards adds no second box.
    EXPECT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].owner, "dialog:set_time");
  }
}

// Cancel and the close button work while the time service is silent (an
// authorisation prompt can hold it two minutes). The answer that comes
// after goes to the one who opened the dialog, for it to tell, and nothing
// is learned from it: the dialog did not end with OK.
TEST_F(SetTimeDialogTest, CancelWorksWhileTheServiceIsSilent) {
  struct Case {
    const char* name;
    void (*close)(FakeDialog&);
    bool refused;
  };
  const Case cases[] = {
      {"Cancel, the step made later", [](FakeDialog& d) { d.Click(IDCANCEL); }, false},
      {"the close button, the step made later", [](FakeDialog& d) { d.Close(); }, false},
      {"Escape, the step refused later", [](FakeDialog& d) { d.PressEscape(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    ClockSteps steps(platform);
    platform.SetNow({1996, 3, 5, 10, 0, 0, 0});
    if (c.refused) platform.RefuseNextTimeStep("not authorised");
    // Declared before the procedure, whose callback writes to it after the dialog has closed.
    std::vector<TimeStepResult> late;
    SetTimeDialog procedure(platform, steps, true,
                            [&](const TimeStepResult& r) { late.push_back(r); });
    // Keeps back the answer to the step, so that the dialog is still waiting when the script
    // closes it.
    platform.HoldTimeSteps();
    platform.ScriptDialog([&](FakeDialog& d, DialogProcedure&) {
      d.Type(IDC_SECOND, "30");
      d.Click(IDOK);
      platform.AnswerTimeService();  // the network time question only
      EXPECT_TRUE(procedure.Waiting());
      c.close(d);
      EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(platform.RunDialog(nullptr, SetTimeBox(), procedure), IDCANCEL);
    // Closing the dialog must not itself report anything; the result arrives with the release
    // below.
    EXPECT_TRUE(late.empty());
    // The procedure still exists at this point although its dialog has ended, and the late answer
    // has to reach the callback instead of the closed dialog.
    platform.ReleaseTimeSteps();
    ASSERT_EQ(late.size(), 1u);
    // A result converts to true when the step was made, so the refused case must give false.
    EXPECT_EQ(static_cast<bool>(late[0]), !c.refused);
    // Closing the dialog does not withdraw the request, and it does not send another.
    EXPECT_EQ(platform.TimeSteps().size(), 1u);
    EXPECT_TRUE(platform.TimeSteps()[0].interactive);
  }
}

// The fields follow the clock each second until the user edits one, so
// that OK without an edit confirms the clock as it is and does not move it
// back by the time the dialog was open.
TEST_F(SetTimeDialogTest, TheFieldsFollowTheClockUntilTheUserEditsOne) {
  struct Case {
    const char* name;
    bool use24Hour;
    DateTime opened;
    void (*edit)(FakeDialog&);  // none: OK without an edit
    std::int64_t step;          // microseconds
    const char* hour;           // as shown at OK
    std::optional<int> checked;
  };
  // After twenty seconds an unedited dialog shows the clock's own time, so its step is about 0;
  // 11:59:50 has become 12:00:10 p.m. With 40 typed at 19:51:34 the clock reads 19:51:54 at OK,
  // which gives 14 s back. With a.m. chosen at 13:00:00 the fields stay at 1:00:00 while the clock
  // reaches 13:00:20: forward to the next 1:00 is 43,180 s, shorter than 43,220 s back.
  const Case cases[] = {
      {"no edit, 20 s open", true, {1996, 3, 5, 19, 51, 34, 0}, nullptr, 0, "19", std::nullopt},
      {"no edit across noon in 12-hour mode",
       false,
       {1996, 3, 5, 11, 59, 50, 0},
       nullptr,
       0,
       "12",
       IDC_PM},
      {"seconds edited at once",
       true,
       {1996, 3, 5, 19, 51, 34, 0},
       [](FakeDialog& d) { d.Type(IDC_SECOND, "40"); },
       6'000'000 - 20'000'000,
       "19",
       std::nullopt},
      {"a.m. chosen",
       false,
       {1996, 3, 5, 13, 0, 0, 0},
       [](FakeDialog& d) { d.Click(IDC_AM); },
       (12LL * 3600 - 20) * 1'000'000,
       " 1",
       IDC_AM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    ClockSteps steps(platform);
    platform.SetNow(c.opened);
    SetTimeDialog procedure(platform, steps, c.use24Hour);
    std::string hourAtOk;
    std::optional<int> checkedAtOk;
    platform.ScriptDialog([&](FakeDialog& d, DialogProcedure&) {
      // The edit comes before the first tick, so no later tick may change the fields.
      if (c.edit) c.edit(d);
      // Twenty seconds pass, with the main window's tick each second.
      for (int i = 0; i < 20; ++i) {
        platform.Clock().Move(1000);
        // Nothing calls this by itself here; the script stands in for the main window.
        procedure.FollowClock();
      }
      // Taken before OK, to record what the user was confirming.
      hourAtOk = d.Text(IDC_HOUR);
      if (d.IsChecked(IDC_AM)) checkedAtOk = IDC_AM;
      if (d.IsChecked(IDC_PM)) checkedAtOk = IDC_PM;
      d.Click(IDOK);
    });
    EXPECT_EQ(platform.RunDialog(nullptr, SetTimeBox(), procedure), IDOK);
    EXPECT_EQ(hourAtOk, c.hour);
    EXPECT_EQ(checkedAtOk, c.checked);
    // OK without an edit still asks for a step, although its size is about 0.
    ASSERT_EQ(platform.TimeSteps().size(), 1u);
    // Within the hundredths the fields do not show.
    EXPECT_NEAR(static_cast<double>(platform.TimeSteps()[0].microseconds),
                static_cast<double>(c.step), 10'000);
    // Choosing a.m. or p.m. counts as an edit, just as typing does.
    EXPECT_EQ(c.edit != nullptr, procedure.Edited());
  }
}

// The hour field has the focus with its text selected, so that typing 8
// gives 8 and not 78 (or " 78").
TEST_F(SetTimeDialogTest, TheHourFieldOpensSelected) {
  platform_.SetNow({1996, 3, 5, 7, 15, 0, 0});
  EXPECT_EQ(Run(true,
                [](FakeDialog& d, DialogProcedure&) {
                  EXPECT_EQ(d.FocusedItem(), IDC_HOUR);
                  EXPECT_EQ(d.SelectedItem(), IDC_HOUR);
                  d.TypeKeys(IDC_HOUR, "8");
                  d.Click(IDOK);
                }),
            IDOK);
  // The hour keeps the form in which it was typed, without the leading space it had on opening.
  EXPECT_EQ(Last().Text(IDC_HOUR), "8");
  ASSERT_EQ(platform_.TimeSteps().size(), 1u);
  // From 7:15:00 to 8:15:00 is one hour, 3,600 million microseconds, which is more than a signed
  // 32-bit number holds.
  EXPECT_EQ(platform_.TimeSteps()[0].microseconds, 3'600'000'000LL);
}

}  // namespace
}  // namespace horalux

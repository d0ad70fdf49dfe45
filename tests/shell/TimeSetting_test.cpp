// The Set Time and Set Alarm commands of the main window and the drift
// correction at start-up, through the platform double.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/DateCalc.h"
#include "resources/DialogTemplates.h"
#include "resources/MainMenu.h"
#include "shell/ClockWindow.h"
#include "shell/Settings.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/FakePlatform.h"
#include "timekeeping/DriftCorrection.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSetAgain =
    "Set the clock again, between 1 and 28 days from now. Then, it will keep time more "
    "accurately.";
constexpr const char* kTenDays =
    "Days elapsed since last setting: 10.00 Time correction has been set to compensate for the "
    "time error since last setting.";

class TimeSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("hxt-" + std::to_string(std::hash<std::string>{}(std::string(info->test_suite_name()) +
                                                             info->name()) %
                                    1000000));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previousDir_ = fs::current_path();
    fs::current_path(dir_);
    platform_.SetNow({1996, 3, 5, 10, 0, 0, 0});
    fixture::WriteFile(dir_ / "default.clk", fixture::DesignFile{}.Build());
  }
  void TearDown() override {
    window_.reset();
    fs::current_path(previousDir_);
    fs::remove_all(dir_);
  }

  // Construct and create; the window is shown by Show.
  void Create() {
    window_ = std::make_unique<ClockWindow>(platform_, ClockWindowOptions{{}, dir_ / "docs"});
    platform_.CreateMainWindow(window_->Attributes(), *window_);
  }
  void Show() {
    platform_.ShowMainWindow(ShowCommand::Normal);
    platform_.DispatchPosted();
  }
  void Start() {
    Create();
    Show();
  }
  // Set Time from the menu, typing the time given in 24-hour form.
  void SetTime(const std::string& hour, const std::string& minute, const std::string& second) {
    platform_.ScriptDialog([=](FakeDialog& d, DialogProcedure&) {
      d.Type(IDC_HOUR, hour);
      d.Type(IDC_MINUTE, minute);
      d.Type(IDC_SECOND, second);
      d.Click(IDOK);
    });
    platform_.MainWindow().Command(IDM_SET_TIME);
  }
  bool SettingsOnDisk() const { return fs::exists(dir_ / "horal.dat"); }
  Settings OnDisk() const {
    const auto loaded = LoadSettings(dir_);
    EXPECT_TRUE(loaded && *loaded) << (loaded ? "no horal.dat" : loaded.error().Message());
    return loaded && *loaded ? **loaded : Settings{};
  }
  void WriteSettings(const Settings& settings) { ASSERT_TRUE(SaveSettings(settings, dir_)); }
  std::int32_t MinutesNow() { return UtcMinutesNow(platform_); }

  fs::path dir_;
  fs::path previousDir_;
  FakePlatform platform_;
  std::unique_ptr<ClockWindow> window_;
};

TEST_F(TimeSettingTest, SetTimeMovesTheClockLearnsAndWritesTheSettingsBeforeTellingTheUser) {
  Start();
  std::vector<Settings> onDiskWhenShown;
  platform_.WhenMessageBoxShows([&](const MessageBoxRecord&) {
    onDiskWhenShown.push_back(SettingsOnDisk() ? OnDisk() : Settings{});
  });
  SetTime("10", "00", "15");

  ASSERT_EQ(platform_.TimeSteps().size(), 1u);
  EXPECT_EQ(platform_.TimeSteps()[0].microseconds, 15'000'000);
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  const MessageBoxRecord& box = platform_.MessageBoxes()[0];
  EXPECT_EQ(box.text, kSetAgain);
  EXPECT_EQ(box.caption, "Clock");
  EXPECT_EQ(box.owner, "main");
  EXPECT_EQ(box.style, MessageBoxStyle::IconInformation);
  ASSERT_EQ(onDiskWhenShown.size(), 1u);
  EXPECT_FALSE(onDiskWhenShown[0].NoSettingYet);
  EXPECT_EQ(onDiskWhenShown[0].SettingsInCycle, 1);
  EXPECT_EQ(onDiskWhenShown[0].LastSetMinutes, MinutesNow());
  EXPECT_EQ(onDiskWhenShown[0].LastCorrectionDay, 5);

  // Ten days later, 15 s slow: the rate is learned and written.
  platform_.Clock().Move(10ull * 86'400'000 - 15'000);
  SetTime("10", "00", "15");
  ASSERT_EQ(platform_.MessageBoxes().size(), 2u);
  EXPECT_EQ(platform_.MessageBoxes()[1].text, kTenDays);
  EXPECT_EQ(window_->CurrentSettings().Correction, 150);
  EXPECT_EQ(onDiskWhenShown.back().Correction, 150);
  EXPECT_EQ(onDiskWhenShown.back().SettingsInCycle, 2);
}

TEST_F(TimeSettingTest, TheClockTicksWhileTheDialogIsOpen) {
  Start();
  platform_.ClearLog();
  platform_.ScriptDialog([&](FakeDialog& d, DialogProcedure&) {
    platform_.Advance(3500);
    d.PressEscape();
  });
  platform_.MainWindow().Command(IDM_SET_TIME);
  EXPECT_GE(platform_.LogStartingWith("> WM_TIMER 100").size(), 3u);
  EXPECT_TRUE(platform_.TimeSteps().empty());
  EXPECT_TRUE(platform_.MessageBoxes().empty());
  EXPECT_FALSE(SettingsOnDisk());
}

// A setting the system refuses is told once, by the dialog, and nothing is
// learned from it or written.
TEST_F(TimeSettingTest, ARefusedSettingTeachesNothing) {
  Start();
  platform_.RefuseNextTimeStep(
      "the system did not allow this user to set the time (Not authorized)");
  platform_.ScriptDialog([&](FakeDialog& d, DialogProcedure&) {
    d.Type(IDC_SECOND, "15");
    d.Click(IDOK);
    platform_.AnswerTimeService();
    d.Click(IDCANCEL);
  });
  platform_.MainWindow().Command(IDM_SET_TIME);
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_EQ(platform_.MessageBoxes()[0].owner, "dialog:set_time");
  EXPECT_EQ(platform_.MessageBoxes()[0].caption, "ERROR");
  EXPECT_EQ(platform_.MessageBoxes()[0].text,
            "The time was not set: the system did not allow this user to set the time (Not "
            "authorized).");
  EXPECT_EQ(window_->CurrentSettings(), Settings{});
  EXPECT_FALSE(SettingsOnDisk());
  EXPECT_EQ(platform_.Now(), (DateTime{1996, 3, 5, 10, 0, 0, 0}));
}

TEST_F(TimeSettingTest, WithNetworkTimeSetTimeSaysSoAndAsksForNoStep) {
  platform_.SetNetworkTimeActive(true);
  Start();
  SetTime("10", "00", "15");
  EXPECT_TRUE(platform_.TimeSteps().empty());
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_EQ(platform_.MessageBoxes()[0].text,
            "The time was not set: network time synchronisation keeps this computer's clock "
            "right. It can be turned off in the system's date and time settings.");
  EXPECT_EQ(window_->CurrentSettings(), Settings{});
}

// A step of the wall clock that the clock did not ask for (network time,
// the desktop's settings) ends the learning cycle: the next Set Time is a
// first setting again and learns nothing from across the step. The
// clock's own steps, whose notices come too, change nothing.
TEST_F(TimeSettingTest, AStepByAnyoneElseEndsTheLearningCycle) {
  struct Case {
    const char* name;
    bool foreign;
  };
  for (const Case& c :
       {Case{"someone else stepped the clock", true}, Case{"only its own steps", false}}) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "horal.dat");
    FakePlatform platform;
    platform.SetNow({1996, 3, 5, 10, 0, 0, 0});
    ClockWindow window(platform, ClockWindowOptions{{}, dir_ / "docs"});
    platform.CreateMainWindow(window.Attributes(), window);
    platform.ShowMainWindow(ShowCommand::Normal);
    platform.DispatchPosted();
    auto setTime = [&](const char* second) {
      platform.ScriptDialog([=](FakeDialog& d, DialogProcedure&) {
        d.Type(IDC_SECOND, second);
        d.Click(IDOK);
      });
      platform.MainWindow().Command(IDM_SET_TIME);
      // The notice of the clock's own step comes as the step lands.
      platform.TimeChanged(TIME_SET);
    };
    setTime("15");
    EXPECT_EQ(window.CurrentSettings().SettingsInCycle, 1);
    platform.Clock().Move(3ull * 86'400'000);
    if (c.foreign) {
      // Network time puts the clock 40 s forward.
      platform.Clock().Step(40'000'000);
      platform.TimeChanged(TIME_SET);
      EXPECT_TRUE(window.CurrentSettings().NoSettingYet);
      EXPECT_EQ(OnDisk().LastCorrectedMinutes, UtcMinutesNow(platform));
    }
    platform.Clock().Move(2ull * 86'400'000);
    setTime("15");
    ASSERT_EQ(platform.MessageBoxes().size(), 2u);
    if (c.foreign) {
      EXPECT_EQ(platform.MessageBoxes()[1].text, kSetAgain);
      EXPECT_EQ(window.CurrentSettings().SettingsInCycle, 1);
      EXPECT_EQ(window.CurrentSettings().Correction, 0);
    } else {
      EXPECT_NE(platform.MessageBoxes()[1].text, kSetAgain);
      EXPECT_EQ(window.CurrentSettings().SettingsInCycle, 2);
    }
    platform.MainWindow().Command(IDM_EXIT);
  }
}

// The learned rate stays in force after someone else's step: the start-up
// correction goes on with it, from the moment of the step.
TEST_F(TimeSettingTest, AStepByAnyoneElseKeepsTheRate) {
  Settings saved;
  saved.NoSettingYet = false;
  saved.SettingsInCycle = 2;
  saved.Correction = 150;
  saved.LastCorrectedMinutes = MinutesNow();
  saved.LastSetMinutes = saved.LastCorrectedMinutes;
  saved.LastCorrectionDay = 5;
  WriteSettings(saved);
  Start();
  platform_.Clock().Move(86'400'000);
  platform_.Clock().Step(-90'000'000);
  platform_.TimeChanged(TIME_SET);
  const Settings after = OnDisk();
  EXPECT_EQ(after.Correction, 150);
  EXPECT_TRUE(after.NoSettingYet);
  EXPECT_EQ(after.SettingsInCycle, 0);
  EXPECT_EQ(after.LastCorrectedMinutes, MinutesNow());
  EXPECT_EQ(after.LastCorrectionDay, 6);
  EXPECT_TRUE(platform_.MessageBoxes().empty());
}

// Set Time cancelled while the service is silent; the step it had sent is
// made after all: the user is told, and nothing is learned from it.
TEST_F(TimeSettingTest, AStepThatAnswersAfterCancelIsToldAndTeachesNothing) {
  Start();
  platform_.HoldTimeSteps();
  platform_.ScriptDialog([&](FakeDialog& d, DialogProcedure&) {
    d.Type(IDC_SECOND, "15");
    d.Click(IDOK);
    platform_.AnswerTimeService();
    d.Click(IDCANCEL);
  });
  platform_.MainWindow().Command(IDM_SET_TIME);
  ASSERT_EQ(platform_.DialogRuns().size(), 1u);
  EXPECT_EQ(platform_.DialogRuns()[0].result, IDCANCEL);
  EXPECT_TRUE(platform_.MessageBoxes().empty());
  platform_.ReleaseTimeSteps();
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_EQ(platform_.MessageBoxes()[0].owner, "main");
  EXPECT_EQ(platform_.MessageBoxes()[0].text,
            "The time was set after Set Time had been cancelled: the time service answered "
            "late. Nothing was learned from this setting; the next Set Time starts the drift "
            "correction afresh.");
  EXPECT_EQ(platform_.Now(), (DateTime{1996, 3, 5, 10, 0, 15, 0}));
  EXPECT_TRUE(window_->CurrentSettings().NoSettingYet);
  EXPECT_EQ(window_->CurrentSettings().SettingsInCycle, 0);
  EXPECT_EQ(OnDisk().LastCorrectedMinutes, MinutesNow());
}

// While Set Time is open its fields follow the clock with the main
// window's tick, so OK without an edit leaves the clock where it is.
TEST_F(TimeSettingTest, OkWithoutAnEditDoesNotMoveTheClockBack) {
  Start();
  platform_.ScriptDialog([&](FakeDialog& d, DialogProcedure&) {
    platform_.Advance(20'500);
    EXPECT_EQ(d.Text(IDC_SECOND), "20");
    d.Click(IDOK);
  });
  platform_.MainWindow().Command(IDM_SET_TIME);
  ASSERT_EQ(platform_.TimeSteps().size(), 1u);
  EXPECT_GT(platform_.TimeSteps()[0].microseconds, -1'000'000);
  EXPECT_LE(platform_.TimeSteps()[0].microseconds, 0);
}

TEST_F(TimeSettingTest, SetAlarmFromTheMenuStoresTheAlarm) {
  Start();
  platform_.ScriptDialog([](FakeDialog& d, DialogProcedure&) {
    d.Click(IDC_ALARM_ON);
    d.Type(IDC_HOUR, "7");
    d.Click(IDC_AM);
    d.Type(IDC_MINUTE, "30");
    d.Click(IDOK);
  });
  platform_.MainWindow().Command(IDM_SET_ALARM);
  ASSERT_EQ(platform_.DialogRuns().size(), 1u);
  EXPECT_EQ(platform_.DialogRuns()[0].name, "set_alarm");
  EXPECT_FALSE(platform_.DialogRuns()[0].hadParent);
  EXPECT_TRUE(window_->CurrentSettings().AlarmOn);
  EXPECT_EQ(window_->CurrentSettings().AlarmHour, 7);
  EXPECT_EQ(window_->CurrentSettings().AlarmMinute, 30);
  EXPECT_TRUE(window_->CurrentSettings().AlarmAM);
}

class StartupCorrectionTest : public TimeSettingTest {
 protected:
  // horal.dat with a rate of 150 learned, the last correction 2.5 days ago.
  void SetUp() override {
    TimeSettingTest::SetUp();
    platform_.SetNow({1996, 3, 7, 22, 0, 0, 0});
    saved_.NoSettingYet = false;
    saved_.SettingsInCycle = 2;
    saved_.Correction = 150;
    saved_.LastCorrectedMinutes = MinutesNow() - 3600;
    saved_.LastSetMinutes = saved_.LastCorrectedMinutes;
    saved_.LastCorrectionDay = 5;
    WriteSettings(saved_);
  }
  Settings saved_;
};

TEST_F(StartupCorrectionTest, TheNewReferenceIsWrittenBeforeTheStepLeaves) {
  const std::int32_t now = MinutesNow();
  Create();
  // The set-up step has written the new reference and asked; nothing has
  // moved yet.
  EXPECT_TRUE(platform_.TimeSteps().empty());
  EXPECT_EQ(OnDisk().LastCorrectedMinutes, now);
  EXPECT_EQ(OnDisk().LastCorrectionDay, 7);
  Show();
  ASSERT_EQ(platform_.TimeSteps().size(), 1u);
  EXPECT_EQ(platform_.TimeSteps()[0].microseconds, 3'750'000);
  EXPECT_FALSE(platform_.TimeSteps()[0].interactive);
  EXPECT_EQ(platform_.Now(), (DateTime{1996, 3, 7, 22, 0, 3, 75}));
  const Settings written = OnDisk();
  EXPECT_EQ(written.LastCorrectedMinutes, now);
  EXPECT_EQ(written.LastCorrectionDay, 7);
  EXPECT_EQ(written.Correction, 150);
  EXPECT_TRUE(platform_.MessageBoxes().empty());
  EXPECT_TRUE(platform_.Notifications().empty());
}

// A refusal is told once a day: by a notification where one can be shown,
// else by the box. A second start the same day neither asks again nor
// tells; the next day's start makes up every day since.
TEST_F(StartupCorrectionTest, ARefusedCorrectionIsToldOnceADayAndMadeUpLater) {
  const std::string text =
      "The drift correction of the clock was not made at this start: the system did not allow "
      "this user to set the time (Not authorized). It is made up at a later start.";
  struct Case {
    const char* name;
    bool notifications;
  };
  for (const Case& c : {Case{"with a notification service", true}, Case{"without", false}}) {
    SCOPED_TRACE(c.name);
    WriteSettings(saved_);
    FakePlatform platform;
    platform.SetNow({1996, 3, 7, 22, 0, 0, 0});
    platform.SetNotificationServiceAvailable(c.notifications);
    platform.RefuseNextTimeStep(
        "the system did not allow this user to set the time (Not authorized)");
    {
      ClockWindow window(platform, ClockWindowOptions{{}, dir_ / "docs"});
      platform.CreateMainWindow(window.Attributes(), window);
      platform.ShowMainWindow(ShowCommand::Normal);
      platform.Advance(5000);
      ASSERT_EQ(platform.Notifications().size(), 1u);
      EXPECT_EQ(platform.Notifications()[0].body, text);
      EXPECT_EQ(platform.MessageBoxes().size(), c.notifications ? 0u : 1u);
      if (!c.notifications) {
        EXPECT_EQ(platform.MessageBoxes()[0].text, text);
      }
      EXPECT_EQ(OnDisk().LastCorrectedMinutes, saved_.LastCorrectedMinutes);
      EXPECT_EQ(OnDisk().LastCorrectionDay, 7);
      platform.MainWindow().Command(IDM_EXIT);
    }
    // Later the same day: nothing asked, nothing told.
    {
      FakePlatform again;
      again.SetNow({1996, 3, 7, 23, 0, 0, 0});
      ClockWindow window(again, ClockWindowOptions{{}, dir_ / "docs"});
      again.CreateMainWindow(window.Attributes(), window);
      again.ShowMainWindow(ShowCommand::Normal);
      again.Advance(5000);
      EXPECT_TRUE(again.TimeSteps().empty());
      EXPECT_TRUE(again.Notifications().empty());
      EXPECT_TRUE(again.MessageBoxes().empty());
      again.MainWindow().Command(IDM_EXIT);
    }
    // The next day makes up all 3.5 days.
    FakePlatform later;
    later.SetNow({1996, 3, 8, 22, 0, 0, 0});
    ClockWindow next(later, ClockWindowOptions{{}, dir_ / "docs"});
    later.CreateMainWindow(next.Attributes(), next);
    later.ShowMainWindow(ShowCommand::Normal);
    later.DispatchPosted();
    ASSERT_EQ(later.TimeSteps().size(), 1u);
    EXPECT_EQ(later.TimeSteps()[0].microseconds, 5'250'000);
    EXPECT_EQ(OnDisk().LastCorrectionDay, 8);
    later.MainWindow().Command(IDM_EXIT);
  }
}

// Network time keeps the clock: the start declines the step without a
// word, and moves the reference as a step would, so that nothing is made
// up once network time is off.
TEST_F(StartupCorrectionTest, UnderNetworkTimeTheReferenceMovesAndNothingIsSaid) {
  platform_.SetNetworkTimeActive(true);
  Start();
  EXPECT_TRUE(platform_.TimeSteps().empty());
  EXPECT_TRUE(platform_.MessageBoxes().empty());
  EXPECT_TRUE(platform_.Notifications().empty());
  EXPECT_EQ(window_->CurrentSettings().LastCorrectedMinutes, MinutesNow());
  EXPECT_EQ(window_->CurrentSettings().LastCorrectionDay, 7);
  EXPECT_EQ(OnDisk().LastCorrectedMinutes, MinutesNow());
}

// A step larger than an hour is not sent, and is told once: the reference
// moves to now.
TEST_F(StartupCorrectionTest, AStepOfMoreThanAnHourIsToldOnceAndNotSent) {
  saved_.Correction = kHundredthsPerDay / 2;
  saved_.LastCorrectedMinutes = std::numeric_limits<std::int32_t>::min();
  WriteSettings(saved_);
  platform_.SetNotificationServiceAvailable(false);
  Start();
  EXPECT_TRUE(platform_.TimeSteps().empty());
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_EQ(platform_.MessageBoxes()[0].text,
            "The drift correction of the clock was not made at this start: the last one lies "
            "more than 366 days back. Set the time to check the clock.");
  EXPECT_EQ(OnDisk().LastCorrectedMinutes, MinutesNow());
  EXPECT_EQ(OnDisk().Correction, kHundredthsPerDay / 2);
}

// While the start-up step waits for its answer (an authorisation prompt,
// a slow service), a confirmed Set Time waits for it, and then sends its
// own step measured at that moment; the late start-up answer does not
// write its older reference over the Set Time's.
TEST_F(StartupCorrectionTest, ASetTimeWaitsForTheStartUpStep) {
  platform_.HoldTimeSteps();
  Start();
  ASSERT_EQ(platform_.TimeSteps().size(), 1u);
  EXPECT_FALSE(platform_.TimeSteps()[0].answered);
  platform_.ScriptDialog([&](FakeDialog& d, DialogProcedure&) {
    // Entered as 10:00:15 p.m. when the clock says 22:00:00.
    d.Type(IDC_HOUR, "10");
    d.Click(IDC_PM);
    d.Type(IDC_MINUTE, "00");
    d.Type(IDC_SECOND, "15");
    d.Click(IDOK);
    platform_.AnswerTimeService();
    // Only the start-up step is with the service.
    EXPECT_EQ(platform_.TimeSteps().size(), 1u);
    // Ten seconds pass before the start-up step's answer comes.
    platform_.Clock().Move(10'000);
    platform_.ReleaseTimeSteps();
    ASSERT_EQ(platform_.TimeSteps().size(), 2u);
    EXPECT_TRUE(platform_.TimeSteps()[0].answered);
    EXPECT_TRUE(platform_.TimeSteps()[1].interactive);
  });
  platform_.MainWindow().Command(IDM_SET_TIME);
  ASSERT_EQ(platform_.TimeSteps().size(), 2u);
  // Measured after the start-up step of 3.75 s and the 10 s wait: from
  // 22:00:13.75 to 22:00:15.
  EXPECT_EQ(platform_.TimeSteps()[1].microseconds, 1'250'000);
  EXPECT_EQ(platform_.Now(), (DateTime{1996, 3, 7, 22, 0, 15, 0}));
  EXPECT_EQ(window_->CurrentSettings().LastSetMinutes, MinutesNow());
  EXPECT_EQ(OnDisk().LastCorrectedMinutes, MinutesNow());
  EXPECT_EQ(OnDisk().SettingsInCycle, 1);
}

TEST_F(StartupCorrectionTest, ADateMovedBackMovesOnlyTheReferenceAndWritesIt) {
  platform_.SetNow({1996, 3, 2, 9, 0, 0, 0});
  Start();
  EXPECT_TRUE(platform_.TimeSteps().empty());
  EXPECT_EQ(OnDisk().LastCorrectedMinutes, MinutesNow());
  EXPECT_EQ(OnDisk().LastCorrectionDay, 2);
}

}  // namespace
}  // namespace horalux

// Screen-saver mode through the platform double, whose idle watch the tests
// play: the user's input is FakePlatform::UserInput (and every input helper
// of the window), time passes with Advance.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "design/Palette.h"
#include "resources/DialogTemplates.h"
#include "resources/MainMenu.h"
#include "shell/ClockWindow.h"
#include "shell/Settings.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/FakePlatform.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMissingClockFile =
    "Missing clock file. See the 'Clock Files' section in the Help file.";
constexpr const char* kEmptyQueue =
    "The clock queue file, horalux.que, must have at least one clock name in it.";

// The user's own clock, default.clk, and three queued ones, each with a
// background of its own, so that the window shows which one it has.
constexpr int kUserBackground = 7;
constexpr int kQueuedBackgrounds[] = {1, 2, 3};

class ScreenSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("hxs-" + std::to_string(std::hash<std::string>{}(info->name()) % 1000000));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previousDir_ = fs::current_path();
    fs::current_path(dir_);
    WriteDesign("default.clk", kUserBackground);
    const char* names[] = {"a.clk", "b.clk", "c.clk"};
    for (int i = 0; i < 3; ++i) WriteDesign(names[i], kQueuedBackgrounds[i]);
    WriteText("horalux.que", "a\r\nb\r\nc\r\n");
  }

  void TearDown() override {
    window_.reset();
    fs::current_path(previousDir_);
    fs::remove_all(dir_);
  }

  void WriteDesign(const std::string& name, int background) {
    fixture::DesignFile design;
    design.backgroundIndex = static_cast<std::int16_t>(background);
    fixture::WriteFile(dir_ / name, design.Build());
  }
  void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // Settings with the window at (100, 120), 300 x 280, and the given saver
  // times.
  void WriteSettings(int delay, int changeTime, bool wasMinimized = false) {
    Settings s;
    s.WindowX = 100;
    s.WindowY = 120;
    s.WindowWidth = 300;
    s.WindowHeight = 280;
    s.SaverDelay = delay;
    s.SaverChangeTime = changeTime;
    s.WasMinimized = wasMinimized;
    ASSERT_TRUE(SaveSettings(s, dir_));
  }
  Settings SavedSettings() {
    const auto loaded = LoadSettings(dir_);
    EXPECT_TRUE(loaded && *loaded) << (loaded ? "no horal.dat" : loaded.error().Message());
    return loaded && *loaded ? **loaded : Settings{};
  }

  ClockWindow& Start(FakePlatform& platform) {
    window_ = std::make_unique<ClockWindow>(platform, ClockWindowOptions{{}, dir_ / "docs"});
    platform.CreateMainWindow(window_->Attributes(), *window_);
    platform.ShowMainWindow(ShowCommand::Normal);
    platform.DispatchPosted();
    return *window_;
  }
  ClockWindow& Start() { return Start(platform_); }
  FakeWindow& Main() { return platform_.MainWindow(); }

  // Runs idle until the mode has begun: the first idle check after more
  // than the delay.
  void IdleIntoTheMode(int delayMinutes = 1) {
    platform_.Advance(static_cast<std::uint64_t>(delayMinutes) * 60000 + 1000);
    ASSERT_TRUE(window_->SaverActive());
  }

  // Which design the window shows, by its background: "default" for the
  // user's own, "a", "b" or "c" for a queued one.
  std::string Showing() {
    if (!window_->Design()) return "none";
    const ColorRef background = Main().BackgroundColor();
    if (background == PaletteColor(kUserBackground)) return "default";
    for (int i = 0; i < 3; ++i) {
      if (background == PaletteColor(kQueuedBackgrounds[i])) return std::string(1, 'a' + i);
    }
    return "unknown";
  }

  void ExpectNormalWindowWithTheUsersClock() {
    EXPECT_FALSE(window_->SaverActive());
    EXPECT_FALSE(Main().IsFullScreen());
    EXPECT_FALSE(Main().IsZoomed());
    EXPECT_EQ(Main().WindowRect(), (Rect{100, 120, 400, 400}));
    EXPECT_EQ(Main().Style(), kStyleWithTitleBar);
    EXPECT_NE(Main().Menu(), 0);
    EXPECT_EQ(Main().Caption(), "HORALUX   Clock - default.clk");
    EXPECT_EQ(Showing(), "default");
    EXPECT_FALSE(Main().Timers().contains(kChangeTimer));
  }

  fs::path dir_;
  fs::path previousDir_;
  FakePlatform platform_;
  std::unique_ptr<ClockWindow> window_;
};

TEST_F(ScreenSaverTest, BeginsAtTheFirstCheckPastTheDelayNotAtTheMarkItself) {
  WriteSettings(1, 10);
  Start();
  EXPECT_TRUE(platform_.IdleWatchInstalled());
  EXPECT_EQ(Main().TimerPeriod(kIdleTimer), 1000u);

  platform_.Advance(60000);  // the check at exactly 60000 ms of idle time
  EXPECT_FALSE(window_->SaverActive());
  platform_.Advance(1000);
  ASSERT_TRUE(window_->SaverActive());

  EXPECT_TRUE(Main().IsFullScreen());
  EXPECT_TRUE(Main().WasRaised());
  EXPECT_EQ(Main().WindowRect(), (Rect{0, 0, 1024, 768}));
  EXPECT_EQ(Main().Style(), kStyleWithoutTitleBar);
  EXPECT_EQ(Main().Menu(), 0);
  EXPECT_EQ(Showing(), "a");
  EXPECT_EQ(Main().TimerPeriod(kChangeTimer), 10000u);
  // The settings' window fields follow the full screen; TitleBar stays.
  const Settings& s = window_->CurrentSettings();
  EXPECT_EQ((Rect{s.WindowX, s.WindowY, s.WindowX + s.WindowWidth, s.WindowY + s.WindowHeight}),
            (Rect{0, 0, 1024, 768}));
  EXPECT_TRUE(s.TitleBar);
}

TEST_F(ScreenSaverTest, InputElsewhereOnTheDesktopPutsTheStartOff) {
  WriteSettings(1, 10);
  Start();
  platform_.Advance(30000);
  platform_.UserInput();  // typing into another program
  platform_.Advance(60000);
  EXPECT_FALSE(window_->SaverActive());
  platform_.Advance(1000);
  EXPECT_TRUE(window_->SaverActive());
}

TEST_F(ScreenSaverTest, DesignsChangeEveryChangeTimeInFileOrderAndWrap) {
  WriteSettings(1, 10);
  Start();
  IdleIntoTheMode();
  std::vector<std::string> shown{Showing()};
  for (int i = 0; i < 4; ++i) {
    platform_.Advance(9999);
    EXPECT_EQ(Showing(), shown.back()) << "changed before its 10 seconds";
    platform_.Advance(1);
    shown.push_back(Showing());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "c", "a", "b"}));
  // The user's clock stays the saved one.
  EXPECT_EQ(window_->CurrentSettings().ClockFileName(), "default.clk");
}

TEST_F(ScreenSaverTest, ChangeTimesAboveSixtyFiveSecondsAreHonoured) {
  WriteSettings(1, 99);
  Start();
  IdleIntoTheMode();
  EXPECT_EQ(Main().TimerPeriod(kChangeTimer), 99000u);
  platform_.Advance(98999);
  EXPECT_EQ(Showing(), "a");
  platform_.Advance(1);
  EXPECT_EQ(Showing(), "b");
}

TEST_F(ScreenSaverTest, TheNextModeContinuesWithTheNextNameAlsoAfterARestart) {
  WriteSettings(1, 10);
  Start();
  IdleIntoTheMode();
  EXPECT_EQ(Showing(), "a");
  Main().KeyDown();
  ExpectNormalWindowWithTheUsersClock();
  IdleIntoTheMode();
  EXPECT_EQ(Showing(), "b");
  Main().KeyDown();
  Main().Command(IDM_EXIT);
  EXPECT_EQ(SavedSettings().QueuePosition, 4);

  FakePlatform again;
  window_.reset();
  Start(again);
  again.Advance(61000);
  ASSERT_TRUE(window_->SaverActive());
  EXPECT_EQ(again.MainWindow().BackgroundColor(), PaletteColor(kQueuedBackgrounds[2]));  // c
}

TEST_F(ScreenSaverTest, AMouseMoveEndsTheModeOnlyAfterTwoSeconds) {
  WriteSettings(1, 10);
  Start();
  IdleIntoTheMode();
  platform_.Advance(1000);
  Main().MouseMove();
  EXPECT_TRUE(window_->SaverActive());
  platform_.Advance(1000);  // exactly 2000 ms: not yet more than two seconds
  Main().MouseMove();
  EXPECT_TRUE(window_->SaverActive());
  platform_.Advance(1000);
  Main().MouseMove();
  ExpectNormalWindowWithTheUsersClock();
}

TEST_F(ScreenSaverTest, EachKeyAndButtonEndsTheModeAndIsNotPassedOn) {
  struct Case {
    const char* name;
    void (*input)(FakeWindow&);
    MessageId message;
  } cases[] = {
      {"key", [](FakeWindow& w) { w.KeyDown(); }, WM_KEYDOWN},
      {"system key", [](FakeWindow& w) { w.SysKeyDown(); }, WM_SYSKEYDOWN},
      {"left button", [](FakeWindow& w) { w.LeftClick(); }, WM_LBUTTONDOWN},
      {"right button", [](FakeWindow& w) { w.RightClick(); }, WM_RBUTTONDOWN},
      {"middle button", [](FakeWindow& w) { w.MiddleClick(); }, WM_MBUTTONDOWN},
  };
  WriteSettings(1, 10);
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IdleIntoTheMode();
    c.input(Main());
    ExpectNormalWindowWithTheUsersClock();
    const std::vector<MessageId>& passedOn = Main().DefaultProcessed();
    EXPECT_EQ(std::count(passedOn.begin(), passedOn.end(), c.message), 0);
  }
}

TEST_F(ScreenSaverTest, TheClickThatEndsTheModeDoesNotBringBackAHiddenTitleBar) {
  WriteSettings(1, 10);
  Start();
  Main().Command(IDM_TITLE_BAR);
  const Rect before = Main().WindowRect();
  IdleIntoTheMode();
  Main().LeftClick();
  EXPECT_FALSE(window_->SaverActive());
  EXPECT_FALSE(window_->CurrentSettings().TitleBar);
  EXPECT_EQ(Main().Style(), kStyleWithoutTitleBar);
  EXPECT_EQ(Main().Menu(), 0);
  EXPECT_EQ(Main().WindowRect(), before);
  EXPECT_EQ(Showing(), "default");
}

TEST_F(ScreenSaverTest, MinimisedBeforeMinimisedAfterAndRestoredToItsRectangle) {
  WriteSettings(1, 10);
  Start();
  const Rect normal = Main().WindowRect();
  Main().Show(ShowCommand::Minimize);
  IdleIntoTheMode();
  EXPECT_TRUE(Main().IsFullScreen());
  EXPECT_FALSE(Main().IsIconic());
  Main().KeyDown();
  platform_.DispatchPosted();
  EXPECT_TRUE(Main().IsIconic());
  EXPECT_FALSE(window_->CurrentSettings().WasMinimized);
  Main().Show(ShowCommand::Restore);
  EXPECT_EQ(Main().WindowRect(), normal);
  EXPECT_FALSE(Main().IsZoomed());
  EXPECT_EQ(Showing(), "default");
}

// Ended while minimised after a run of the mode, the clock keeps the size
// it had, not the full screen's nor the icon's.
TEST_F(ScreenSaverTest, ASaverRunWhileMinimisedKeepsTheSavedRectangle) {
  WriteSettings(1, 10);
  Start();
  const Rect normal = Main().WindowRect();
  Main().Show(ShowCommand::Minimize);
  IdleIntoTheMode();
  Main().KeyDown();
  platform_.DispatchPosted();
  ASSERT_TRUE(Main().IsIconic());
  Main().Command(IDM_EXIT);
  const auto loaded = LoadSettings(dir_);
  ASSERT_TRUE(loaded && *loaded);
  const Settings& saved = **loaded;
  EXPECT_TRUE(saved.WasMinimized);
  EXPECT_EQ((Rect{saved.WindowX, saved.WindowY, saved.WindowX + saved.WindowWidth,
                  saved.WindowY + saved.WindowHeight}),
            normal);
}

// The button or key that ends the mode opens no menu.
TEST_F(ScreenSaverTest, InputThatEndsTheModeOpensNoMenu) {
  WriteSettings(1, 10);
  Start();
  for (const bool key : {false, true}) {
    SCOPED_TRACE(key ? "Menu key" : "right button");
    IdleIntoTheMode();
    if (key) {
      Main().MenuKey();
    } else {
      Main().RightClick();
    }
    EXPECT_FALSE(window_->SaverActive());
    EXPECT_TRUE(Main().Popups().empty());
  }
  // Afterwards the menu opens again.
  Main().RightClick();
  EXPECT_EQ(Main().Popups().size(), 1u);
}

TEST_F(ScreenSaverTest, AnEmptyQueueWarnsOnceAboutOneSecondAfterStart) {
  WriteText("horalux.que", "");
  WriteSettings(1, 10);
  const std::uint32_t start = platform_.TickCount();
  Start();
  platform_.Advance(5 * 60000);
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  const MessageBoxRecord& box = platform_.MessageBoxes()[0];
  EXPECT_EQ(box.text, kEmptyQueue);
  EXPECT_EQ(box.caption, "WARNING");
  EXPECT_EQ(box.style, MessageBoxStyle::IconExclamation);
  EXPECT_EQ(box.owner, "main");
  EXPECT_EQ(box.tick - start, 1000u);
  EXPECT_FALSE(window_->SaverActive());
  EXPECT_FALSE(platform_.IdleWatchInstalled());
  EXPECT_FALSE(Main().Timers().contains(kIdleTimer));
}

TEST_F(ScreenSaverTest, DelayZeroAtStartMeansNoWatchForTheWholeRun) {
  WriteSettings(0, 10);
  Start();
  EXPECT_FALSE(Main().Timers().contains(kIdleTimer));
  // Raised in the dialog, the delay takes effect only from the next start.
  platform_.ScriptDialog([](FakeDialog& dialog, DialogProcedure&) {
    dialog.Type(IDC_SAVER_DELAY, "1");
    dialog.Click(IDOK);
  });
  Main().Command(IDM_SCREEN_SAVER);
  EXPECT_EQ(window_->CurrentSettings().SaverDelay, 1);
  platform_.Advance(10 * 60000);
  EXPECT_FALSE(window_->SaverActive());
  EXPECT_EQ(platform_.IdleWatchInstalls(), 0);
  EXPECT_TRUE(platform_.LogStartingWith("LastInputTick").empty());
}

TEST_F(ScreenSaverTest, AMissingQueuedDesignStopsTheChangesUntilTheNextInput) {
  WriteText("horalux.que", "a\r\nmissing\r\nc\r\n");
  WriteSettings(1, 10);
  Start();
  IdleIntoTheMode();
  platform_.Advance(10000);
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_EQ(platform_.MessageBoxes()[0].text, kMissingClockFile);
  EXPECT_EQ(platform_.MessageBoxes()[0].caption, "ERROR");
  EXPECT_EQ(platform_.MessageBoxes()[0].style, MessageBoxStyle::IconStop);
  EXPECT_EQ(window_->Design(), nullptr);
  EXPECT_FALSE(Main().Timers().contains(kChangeTimer));
  EXPECT_FALSE(Main().Timers().contains(kIdleTimer));
  EXPECT_FALSE(platform_.IdleWatchInstalled());

  // The mode waits, full screen and without a clock, for the next input.
  platform_.Advance(60000);
  EXPECT_TRUE(window_->SaverActive());
  EXPECT_TRUE(Main().IsFullScreen());
  EXPECT_EQ(window_->Design(), nullptr);
  EXPECT_EQ(platform_.MessageBoxes().size(), 1u);
  Main().KeyDown();
  ExpectNormalWindowWithTheUsersClock();
  // And it cannot start again in this run.
  platform_.Advance(10 * 60000);
  EXPECT_FALSE(window_->SaverActive());
}

TEST_F(ScreenSaverTest, ClosedDuringTheModeTheWindowKeepsItsRectangleFromBefore) {
  struct Case {
    const char* name;
    bool minimised;
  } cases[] = {{"normal window", false}, {"minimised window", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(1, 10);
    FakePlatform platform;
    window_ = std::make_unique<ClockWindow>(platform, ClockWindowOptions{{}, dir_ / "docs"});
    platform.CreateMainWindow(window_->Attributes(), *window_);
    platform.ShowMainWindow(ShowCommand::Normal);
    platform.DispatchPosted();
    // A minimised window keeps the rectangle it is restored to.
    const Rect before = platform.MainWindow().WindowRect();
    if (c.minimised) platform.MainWindow().Show(ShowCommand::Minimize);
    platform.Advance(61000);
    ASSERT_TRUE(window_->SaverActive());
    platform.MainWindow().Close();

    const Settings saved = SavedSettings();
    EXPECT_EQ((Rect{saved.WindowX, saved.WindowY, saved.WindowX + saved.WindowWidth,
                    saved.WindowY + saved.WindowHeight}),
              before);
    EXPECT_EQ(saved.WasMinimized, c.minimised);
    window_.reset();
  }
}

TEST_F(ScreenSaverTest, TheCommandRunsTheDialogWithoutParentAndKeepsWhatItStores) {
  WriteSettings(1, 10);
  Start();
  platform_.ScriptDialog([](FakeDialog& dialog, DialogProcedure&) {
    EXPECT_EQ(dialog.Text(IDC_SAVER_DELAY), "1");
    EXPECT_EQ(dialog.Text(IDC_SAVER_CHANGE_TIME), "10");
    dialog.Type(IDC_SAVER_DELAY, "2");
    dialog.Type(IDC_SAVER_CHANGE_TIME, "5");
    dialog.Click(IDOK);
  });
  Main().Command(IDM_SCREEN_SAVER);
  ASSERT_EQ(platform_.DialogRuns().size(), 1u);
  EXPECT_EQ(platform_.DialogRuns()[0].name, "scr_svr");
  EXPECT_FALSE(platform_.DialogRuns()[0].hadParent);
  EXPECT_EQ(platform_.DialogRuns()[0].result, IDOK);
  // The idle check reads the new delay at once.
  platform_.Advance(61000);
  EXPECT_FALSE(window_->SaverActive());
  platform_.Advance(60000);
  ASSERT_TRUE(window_->SaverActive());
  EXPECT_EQ(Main().TimerPeriod(kChangeTimer), 5000u);
}

// The icon shows no second hand, so it is brought up to date when a minute
// begins and when the design changes; in screen-saver mode, where it is on
// show nowhere and the queued clocks are not the user's, never.
TEST_F(ScreenSaverTest, IconIsBroughtUpToDateEachMinuteAndNeverInTheMode) {
  WriteSettings(20, 10);
  platform_.SetNow({2026, 12, 22, 10, 8, 30, 0});
  Start();
  const int atStart = Main().IconUpdates();
  platform_.Advance(10 * 60000);
  EXPECT_EQ(Main().IconUpdates() - atStart, 10) << "ten minutes shown";

  IdleIntoTheMode(10);
  const int inMode = Main().IconUpdates();
  platform_.Advance(10 * 60000);  // ten minutes, sixty queued clocks
  ASSERT_TRUE(window_->SaverActive());
  EXPECT_EQ(Main().IconUpdates(), inMode) << "made in screen-saver mode";

  Main().KeyDown();
  ASSERT_FALSE(window_->SaverActive());
  EXPECT_GT(Main().IconUpdates(), inMode) << "the user's clock back, the icon not";
}

TEST_F(ScreenSaverTest, InputOnlyTheIdleSourceSeesEndsTheModeAfterTwoSeconds) {
  WriteSettings(1, 10);
  Start();
  IdleIntoTheMode();
  // Input to another window, or to a box of ours, reaches the idle source
  // and not the clock's window; in the first two seconds it is taken for
  // the jolt of a mouse, as a move on the window is.
  platform_.Advance(1000);
  platform_.UserInput();
  platform_.Advance(1500);
  EXPECT_TRUE(window_->SaverActive());
  platform_.UserInput();
  platform_.Advance(1000);
  ExpectNormalWindowWithTheUsersClock();
}

TEST_F(ScreenSaverTest, NeverStartsWhileABoxOfOursIsOpen) {
  struct Case {
    const char* name;
    std::function<void(std::function<void()> whileOpen)> open;
  } cases[] = {
      {"the Screen Saver dialog",
       [this](std::function<void()> whileOpen) {
         platform_.ScriptDialog([whileOpen](FakeDialog& d, DialogProcedure&) {
           whileOpen();
           d.Click(IDCANCEL);
         });
         Main().Command(IDM_SCREEN_SAVER);
       }},
      {"the Set Alarm dialog",
       [this](std::function<void()> whileOpen) {
         platform_.ScriptDialog([whileOpen](FakeDialog& d, DialogProcedure&) {
           whileOpen();
           d.Click(IDCANCEL);
         });
         Main().Command(IDM_SET_ALARM);
       }},
      {"a message box",
       [this](std::function<void()> whileOpen) {
         platform_.WhenMessageBoxShows([whileOpen](const MessageBoxRecord&) { whileOpen(); });
         platform_.ScriptOpenFile("missing.clk");
         Main().Command(IDM_NEW_CLOCK);
         platform_.WhenMessageBoxShows(nullptr);
       }},
  };
  WriteSettings(1, 10);
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool ranOpen = false;
    c.open([&] {
      ranOpen = true;
      platform_.Advance(3 * 60000);
      EXPECT_FALSE(window_->SaverActive());
    });
    ASSERT_TRUE(ranOpen);
    // Closed, the box lets the mode start at the next check.
    EXPECT_FALSE(window_->SaverActive());
    platform_.Advance(1000);
    EXPECT_TRUE(window_->SaverActive());
    Main().KeyDown();
    platform_.UserInput();
    ASSERT_FALSE(window_->SaverActive());
  }
}

TEST_F(ScreenSaverTest, NeverStartsWhileTheDesktopHoldsItOff) {
  struct Case {
    const char* name;
    SaverHold hold;
  } cases[] = {
      {"the desktop has not answered yet", SaverHold::Unknown},
      {"another program holds an idle inhibitor", SaverHold::Inhibited},
      {"another program's window is full screen", SaverHold::FullScreenWindow},
  };
  WriteSettings(1, 10);
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.SetScreenSaverHold(c.hold);
    platform_.Advance(5 * 60000);
    EXPECT_FALSE(window_->SaverActive());
    // Let go, the next check starts the mode.
    platform_.SetScreenSaverHold(SaverHold::None);
    platform_.Advance(1000);
    EXPECT_TRUE(window_->SaverActive());
    Main().KeyDown();
    platform_.UserInput();
    ASSERT_FALSE(window_->SaverActive());
  }
}

TEST_F(ScreenSaverTest, ASourceStuckAtAHugeIdleTimeDoesNotBringTheModeBackAfterInput) {
  WriteSettings(1, 10);
  Start();
  // The desktop's monitor says the user has been idle for ever, whatever
  // the user does.
  platform_.SetIdleSourceSeesInput(false);
  IdleIntoTheMode();
  Main().KeyDown();
  ASSERT_FALSE(window_->SaverActive());
  const std::uint32_t key = platform_.TickCount();
  // Not back until the delay has passed since the window's last input.
  platform_.Advance(30000);
  Main().MouseMove();
  platform_.Advance(60000);
  EXPECT_FALSE(window_->SaverActive());
  platform_.Advance(1000);
  EXPECT_TRUE(window_->SaverActive());
  EXPECT_GT(static_cast<std::int32_t>(platform_.TickCount() - key), 90000);

  // A source that sees the user again counts from its input when that is
  // the later one.
  Main().KeyDown();
  ASSERT_FALSE(window_->SaverActive());
  platform_.SetIdleSourceSeesInput(true);
  platform_.Advance(20000);
  platform_.UserInput();  // typing into another program
  platform_.Advance(60000);
  EXPECT_FALSE(window_->SaverActive());
  platform_.Advance(1000);
  EXPECT_TRUE(window_->SaverActive());
}

}  // namespace
}  // namespace horalux

#include "shell/ClockWindow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "design/ClockDesign.h"
#include "resources/DialogTemplates.h"
#include "resources/MainMenu.h"
#include "shell/Settings.h"
#include "tests/support/ClockWindowFixture.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMissingClockFile =
    "Missing clock file. See the 'Clock Files' section in the Help file.";
constexpr const char* kInvalidClockFile = "Not a valid clock file - please try again.";

TEST_F(ClockWindowTest, FirstStartWithoutSettings) {
  WriteDesign("default.clk");
  ClockWindow& clock = Start();

  const WindowAttributes& created = Main().Attributes();
  EXPECT_EQ(created.x, 50);
  EXPECT_EQ(created.y, 50);
  EXPECT_EQ(created.width, 350);
  EXPECT_EQ(created.height, 350);
  EXPECT_EQ(Main().WindowRect(), (Rect{50, 50, 400, 400}));
  EXPECT_TRUE(Main().IsTopmost());
  EXPECT_TRUE(Main().Style() & WS_CAPTION);
  EXPECT_NE(Main().Menu(), 0);
  EXPECT_EQ(Main().Caption(), "HORALUX   Clock - default.clk");
  ASSERT_NE(clock.Design(), nullptr);
  EXPECT_EQ(Main().BackgroundColor(), Rgb(192, 192, 255));  // palette index 7 of the fixture
  EXPECT_TRUE(platform_.MessageBoxes().empty());

  std::ifstream queue(dir_ / "horalux.que", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(queue), {}), "default\r\n");

  // Exit writes the default record, changed only where the run changed it.
  Exit();
  EXPECT_EQ(Main().DestroyedCalls(), 1);
  EXPECT_EQ(EncodeSettings(SavedSettings()), EncodeSettings(Settings{}));
  EXPECT_EQ(fs::file_size(dir_ / "horal.dat"), 147u);
}

TEST_F(ClockWindowTest, CommandLineDesignBecomesTheSavedClock) {
  WriteDesign("default.clk");
  WriteDesign("station.clk");
  Start({"station.clk"});
  EXPECT_EQ(Main().Caption(), "HORALUX   Clock - station.clk");
  Exit();
  EXPECT_EQ(SavedSettings().ClockFileName(), "station.clk");
}

TEST_F(ClockWindowTest, OverlongPathIsStoredRelativeOrRefused) {
  const std::string deep = std::string(30, 'd') + "/" + std::string(30, 'e');
  fs::create_directories(dir_ / deep);
  WriteDesign(deep + "/x.clk");
  WriteDesign("default.clk");

  // Absolute, the path does not fit 78 characters; relative to the working
  // directory it does.
  Start({(dir_ / deep / "x.clk").string()});
  EXPECT_EQ(window_->CurrentSettings().ClockFileName(), deep + "/x.clk");
  ASSERT_NE(window_->Design(), nullptr);
  Exit();

  // Too long even relative: refused with a message, the saved clock stays.
  const std::string deeper = deep + "/" + std::string(30, 'f');
  fs::create_directories(dir_ / deeper);
  WriteDesign(deeper + "/y.clk");
  FakePlatform second;
  platform_.SetNow({2026, 12, 22, 10, 8, 30, 0});
  window_.reset();
  ClockWindow again(second, ClockWindowOptions{{deeper + "/y.clk"}, {}});
  second.CreateMainWindow(again.Attributes(), again);
  EXPECT_EQ(again.CurrentSettings().ClockFileName(), deep + "/x.clk");
  ASSERT_EQ(second.MessageBoxes().size(), 1u);
  EXPECT_NE(second.MessageBoxes()[0].text.find("longer than the 78 characters"), std::string::npos);
  second.MainWindow().Command(IDM_EXIT);
}

TEST_F(ClockWindowTest, AlwaysOnTopOffLeavesTheBandOnceThePostedMessageArrives) {
  WriteDesign("default.clk");
  Settings s;
  s.AlwaysOnTop = false;
  WriteSettings(s);
  window_ = std::make_unique<ClockWindow>(platform_, ClockWindowOptions{});
  platform_.CreateMainWindow(window_->Attributes(), *window_);
  EXPECT_TRUE(Main().IsTopmost());  // created topmost all the same
  EXPECT_EQ(Main().PostedMessages().front(), MsgNotTopmost);
  EXPECT_EQ(Main().MenuChecked(IDM_ALWAYS_ON_TOP), false);
  platform_.ShowMainWindow(ShowCommand::Normal);
  platform_.DispatchPosted();
  EXPECT_FALSE(Main().IsTopmost());

  Main().Command(IDM_ALWAYS_ON_TOP);
  EXPECT_TRUE(Main().IsTopmost());
  EXPECT_EQ(Main().MenuChecked(IDM_ALWAYS_ON_TOP), true);
}

TEST_F(ClockWindowTest, EndedMinimisedStartsMinimisedAndRestoresToTheSavedRectangle) {
  WriteDesign("default.clk");
  Settings s;
  s.WindowX = 120;
  s.WindowY = 90;
  s.WindowWidth = 503;
  s.WindowHeight = 401;
  s.WasMinimized = true;
  s.TitleBar = false;
  WriteSettings(s);
  Start();
  EXPECT_TRUE(Main().IsIconic());
  EXPECT_TRUE(Main().Style() & WS_CAPTION);  // the title bar is not hidden at this start
  EXPECT_EQ(Main().Caption(), "22/12/2026");
  EXPECT_EQ(Main().TimerPace(kTickTimer), SecondTimerPace::EveryMinute);

  Main().Show(ShowCommand::Restore);
  EXPECT_EQ(Main().WindowRect(), (Rect{120, 90, 623, 491}));
  EXPECT_EQ(Main().Caption(), "HORALUX   Clock - default.clk");
}

// The window fields of horal.dat hold the rectangle the window comes back
// to, whatever way it became an icon, never the icon's.
struct MinimisedExit {
  const char* name;
  bool startMinimised;
  bool minimiseTwice;
};

class SavedRectangleTest : public ClockWindowTest,
                           public ::testing::WithParamInterface<MinimisedExit> {};

TEST_P(SavedRectangleTest, IsTheOneTheWindowIsRestoredTo) {
  WriteDesign("default.clk");
  Settings s;
  s.WindowX = 120;
  s.WindowY = 90;
  s.WindowWidth = 503;
  s.WindowHeight = 401;
  s.WasMinimized = GetParam().startMinimised;
  WriteSettings(s);
  Start();
  if (!GetParam().startMinimised) Main().Show(ShowCommand::Minimize);
  if (GetParam().minimiseTwice) {
    Main().Show(ShowCommand::Restore);
    Main().Show(ShowCommand::Minimize);
  }
  ASSERT_TRUE(Main().IsIconic());
  Exit();
  const Settings saved = SavedSettings();
  EXPECT_TRUE(saved.WasMinimized);
  EXPECT_EQ(saved.WindowX, 120);
  EXPECT_EQ(saved.WindowY, 90);
  EXPECT_EQ(saved.WindowWidth, 503);
  EXPECT_EQ(saved.WindowHeight, 401);
}

INSTANTIATE_TEST_SUITE_P(
    MinimisedExits, SavedRectangleTest,
    ::testing::Values(MinimisedExit{"MinimisedByTheUserThenEnded", false, false},
                      MinimisedExit{"RestoredAndMinimisedAgain", false, true},
                      MinimisedExit{"StartedMinimisedAndEndedSo", true, false}),
    [](const ::testing::TestParamInfo<MinimisedExit>& param) { return param.param.name; });

// The right button, the Menu key and Shift+F10 open the main menu as a
// popup, with the title bar and without it.
TEST_F(ClockWindowTest, TheMainMenuOpensAsAPopupInEveryMode) {
  WriteDesign("default.clk");
  Start();
  const struct {
    const char* name;
    bool titleBar;
    int how;  // 0 right button, 1 Menu key, 2 Shift+F10
  } cases[] = {
      {"right button, title bar", true, 0}, {"Menu key, title bar", true, 1},
      {"Shift+F10, title bar", true, 2},    {"right button, no title bar", false, 0},
      {"Menu key, no title bar", false, 1}, {"Shift+F10, no title bar", false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.titleBar && window_->CurrentSettings().TitleBar) Main().Command(IDM_TITLE_BAR);
    const std::size_t before = Main().Popups().size();
    if (c.how == 0) {
      Main().RightClick();
    } else {
      Main().MenuKey(c.how == 2);
    }
    ASSERT_EQ(Main().Popups().size(), before + 1);
    EXPECT_EQ(Main().MenuName(Main().Popups().back().menu), "main_menu");
    // The popup does not bring the title bar back.
    EXPECT_EQ(window_->CurrentSettings().TitleBar, c.titleBar);
  }
  // From the mouse it opens where the mouse is, the middle of the face.
  Main().RightClick();
  const Rect r = Main().WindowRect();
  const Point at = Main().Popups().back().at;
  EXPECT_NEAR(at.x, (r.left + r.right) / 2, 2);
  EXPECT_GT(at.y, r.top);
  EXPECT_LT(at.y, r.bottom);
}

// Where the desktop keeps no window on top, Always on Top says so the first
// time it is chosen in a run, and still flips the setting.
TEST_F(ClockWindowTest, AlwaysOnTopSaysOnceWhenTheDesktopCannot) {
  const struct {
    const char* name;
    bool can;
    std::size_t boxes;
  } cases[] = {{"the desktop keeps windows on top", true, 0}, {"the desktop cannot", false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDesign("default.clk");
    fs::remove(dir_ / "horal.dat");
    FakePlatform platform;
    ClockWindow clock(platform, ClockWindowOptions{{}, dir_ / "docs"});
    platform.CreateMainWindow(clock.Attributes(), clock);
    platform.ShowMainWindow(ShowCommand::Normal);
    platform.DispatchPosted();
    platform.MainWindow().SetCanStayOnTop(c.can);
    platform.MainWindow().Command(IDM_ALWAYS_ON_TOP);
    platform.MainWindow().Command(IDM_ALWAYS_ON_TOP);
    platform.MainWindow().Command(IDM_ALWAYS_ON_TOP);
    EXPECT_FALSE(clock.CurrentSettings().AlwaysOnTop);
    ASSERT_EQ(platform.MessageBoxes().size(), c.boxes);
    if (c.boxes > 0) {
      EXPECT_NE(platform.MessageBoxes()[0].text.find("cannot stay on top"), std::string::npos);
    }
    platform.MainWindow().Destroy();
  }
}

TEST_F(ClockWindowTest, QueueRunsInFileOrderAndTheStoredPositionFollows) {
  for (const char* name : {"default.clk", "a.clk", "b.clk", "c.clk"}) WriteDesign(name);
  WriteText("horalux.que", "a\r\nb\r\nc\r\n");
  Start();
  std::vector<int> positions;
  std::vector<std::string> captions;
  for (int i = 0; i < 4; ++i) {
    positions.push_back(window_->CurrentSettings().QueuePosition);
    window_->NextQueueClock();
    captions.push_back(Main().Caption());
  }
  EXPECT_EQ(positions, (std::vector<int>{0, 2, 4, 0}));
  EXPECT_EQ(captions,
            (std::vector<std::string>{"HORALUX   Clock - a.clk", "HORALUX   Clock - b.clk",
                                      "HORALUX   Clock - c.clk", "HORALUX   Clock - a.clk"}));
  EXPECT_EQ(window_->CurrentSettings().ClockFileName(), "default.clk");  // the user's own clock
}

TEST_F(ClockWindowTest, StaleQueuePositionResetsWhenTheQueueIsRead) {
  WriteDesign("default.clk");
  WriteText("horalux.que", "abc\r\ndef\r\n");  // 8 bytes of names
  Settings s;
  s.QueuePosition = 10;
  WriteSettings(s);
  Start();
  EXPECT_EQ(window_->CurrentSettings().QueuePosition, 0);
}

// A FIFO in place of horalux.que would hold the clock in open() at start-up
// for ever: the clock says why the queue cannot be used, and starts.
TEST_F(ClockWindowTest, QueueThatIsAFifoGivesAWarningAndTheClockStarts) {
  WriteDesign("default.clk");
  WriteSettings(Settings{});
  ASSERT_EQ(::mkfifo((dir_ / "horalux.que").c_str(), 0600), 0);
  Start();
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  const MessageBoxRecord& box = platform_.MessageBoxes()[0];
  EXPECT_EQ(box.text, "The clock queue cannot be used: " + (dir_ / "horalux.que").string() +
                          " is not a regular file.");
  EXPECT_EQ(box.caption, "WARNING");
  EXPECT_TRUE(window_->QueueEmpty());
  EXPECT_NE(window_->Design(), nullptr);
  EXPECT_EQ(fs::status(dir_ / "horalux.que").type(), fs::file_type::fifo);  // left as it is
}

TEST_F(ClockWindowTest, AQueuedNameWithItsExtensionIsMissing) {
  WriteDesign("default.clk");
  WriteDesign("x.clk");
  WriteText("horalux.que", "x.clk\r\n");
  Start();
  window_->NextQueueClock();
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  const MessageBoxRecord& box = platform_.MessageBoxes()[0];
  EXPECT_EQ(box.text, kMissingClockFile);
  EXPECT_EQ(box.caption, "ERROR");
  EXPECT_EQ(box.style, MessageBoxStyle::IconStop);
  EXPECT_EQ(box.owner, "main");
  EXPECT_EQ(window_->Design(), nullptr);
}

TEST_F(ClockWindowTest, BadDesignGivesOneMessageAndKeepsTheBackground) {
  WriteDesign("default.clk");
  fixture::DesignFile unknown;
  unknown.reservedObject = {77, 0};  // a stream type nobody registered
  WriteDesign("bad.clk", unknown);
  Start();
  const ColorRef background = Main().BackgroundColor();
  const ClockDesign* design = window_->Design();
  platform_.ScriptOpenFile((dir_ / "bad.clk").string());
  Main().Command(IDM_NEW_CLOCK);

  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_EQ(platform_.MessageBoxes()[0].text, kInvalidClockFile);
  EXPECT_EQ(platform_.MessageBoxes()[0].owner, "none");
  EXPECT_EQ(platform_.MessageBoxes()[0].style, MessageBoxStyle::IconExclamation);
  EXPECT_EQ(Main().BackgroundColor(), background);
  // Picked with New Clock, a file that does not load leaves the clock on
  // show, and the saved clock, as they were.
  EXPECT_EQ(window_->Design(), design);
  EXPECT_EQ(window_->CurrentSettings().ClockFileName(), "default.clk");
}

TEST_F(ClockWindowTest, NewClockStoresThePathAsChosen) {
  WriteDesign("default.clk");
  WriteDesign("Station.CLK");
  Start();
  const std::string chosen = (dir_ / "Station.CLK").string();
  platform_.ScriptOpenFile(chosen);
  Main().Command(IDM_NEW_CLOCK);
  EXPECT_TRUE(platform_.MessageBoxes().empty());
  ASSERT_NE(window_->Design(), nullptr);
  // Stored exactly as chosen, letter case and all.
  EXPECT_EQ(window_->CurrentSettings().ClockFileName(), chosen);
  EXPECT_EQ(Main().Caption(), "HORALUX   Clock - " + chosen);
  Exit();
  EXPECT_EQ(SavedSettings().ClockFileName(), chosen);
}

TEST_F(ClockWindowTest, NewClockCancelledChangesNothing) {
  WriteDesign("default.clk");
  Start();
  const std::string caption = Main().Caption();
  const ClockDesign* design = window_->Design();
  Main().Command(IDM_NEW_CLOCK);
  EXPECT_EQ(platform_.FileDialogPatterns(), (std::vector<std::string>{"*.CLK"}));
  EXPECT_EQ(Main().Caption(), caption);
  EXPECT_EQ(window_->Design(), design);
  EXPECT_EQ(window_->CurrentSettings().ClockFileName(), "default.clk");
}

TEST_F(ClockWindowTest, TitleBarOffAndBackWithALeftClick) {
  WriteDesign("default.clk");
  Start();
  const Rect before = Main().WindowRect();
  Main().Command(IDM_TITLE_BAR);
  EXPECT_FALSE(window_->CurrentSettings().TitleBar);
  EXPECT_EQ(Main().Style(), kStyleWithoutTitleBar);
  EXPECT_EQ(Main().Menu(), 0);
  EXPECT_EQ(Main().WindowRect().Height(), before.Height() + 1);

  Main().LeftClick();
  EXPECT_TRUE(window_->CurrentSettings().TitleBar);
  EXPECT_EQ(Main().Style(), kStyleWithTitleBar);
  EXPECT_NE(Main().Menu(), 0);
  EXPECT_EQ(Main().MenuChecked(IDM_TITLE_BAR), true);
  EXPECT_EQ(Main().WindowRect(), before);
}

TEST_F(ClockWindowTest, MoveAndSizeAreKeptFromTheOuterRectangle) {
  WriteDesign("default.clk");
  Start();
  Main().UserMove(120, 80);
  Main().UserResize(20, 20);  // held at the minimum of 80 x 80
  const MinMaxInfo limits = Main().GetMinMaxInfo();
  EXPECT_EQ(limits.minTrackSize, (Point{80, 80}));
  EXPECT_EQ(limits.maxSize.y, FakeWindow::kDefaultMinMax.maxSize.y - 1);
  Exit();
  const Settings saved = SavedSettings();
  EXPECT_EQ(saved.WindowX, 120);
  EXPECT_EQ(saved.WindowY, 80);
  EXPECT_EQ(saved.WindowWidth, 80);
  EXPECT_EQ(saved.WindowHeight, 80);
}

TEST_F(ClockWindowTest, SecondHandOffErasesItsAreaAtOnce) {
  WriteDesign("default.clk");
  Settings s;
  s.SecondHand = true;
  WriteSettings(s);
  Start();
  platform_.ClearLog();
  const Rect hand = window_->Design()->GetSecondHandRect();
  Main().Command(IDM_SECOND_HAND);
  EXPECT_FALSE(window_->CurrentSettings().SecondHand);
  EXPECT_EQ(Main().MenuChecked(IDM_SECOND_HAND), false);
  EXPECT_TRUE(platform_.Logged("InvalidateRect " + std::to_string(hand.left) + " " +
                               std::to_string(hand.top) + " " + std::to_string(hand.right) + " " +
                               std::to_string(hand.bottom) + " erase"))
      << ::testing::PrintToString(platform_.Log());
}

TEST_F(ClockWindowTest, MinimisedCaptionShowsTheDateAndTheIconIsTheClock) {
  WriteDesign("default.clk");
  struct Case {
    const char* name;
    bool usDate;
    DateTime today;
    const char* caption;
  } cases[] = {
      {"day first", false, {1996, 3, 5, 9, 0, 0, 0}, " 5/ 3/1996"},
      {"month first", true, {1996, 3, 5, 9, 0, 0, 0}, " 3/ 5/1996"},
      {"two digits", false, {1996, 12, 25, 9, 0, 0, 0}, "25/12/1996"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.SetNow(c.today);
    fs::remove(dir_ / "horal.dat");
    ClockWindow clock(platform, {});
    clock.MutableSettings().UsDate = c.usDate;
    platform.CreateMainWindow(clock.Attributes(), clock);
    platform.ShowMainWindow(ShowCommand::Normal);
    platform.MainWindow().Show(ShowCommand::Minimize);
    EXPECT_EQ(platform.MainWindow().Caption(), c.caption);
    platform.Advance(61000);  // to just after the next whole minute
    EXPECT_EQ(platform.MainWindow().IconUpdates(), 1);
    platform.MainWindow().Command(IDM_EXIT);
  }
}

// The tick is a timer on the second, which the platform keeps there: the
// clock adds no time of its own and sets it only when its pace changes.
TEST_F(ClockWindowTest, TheTickIsATimerOnTheSecondAtThePaceOfTheWindow) {
  WriteDesign("default.clk");
  platform_.SetNow({2026, 12, 22, 10, 8, 30, 37});
  Start();
  EXPECT_EQ(Main().TimerPace(kTickTimer), SecondTimerPace::EverySecond);
  const auto ticks = [&] { return platform_.LogStartingWith("> WM_TIMER 100").size(); };
  platform_.Advance(629);
  EXPECT_EQ(ticks(), 0u);
  platform_.Advance(1);  // 10:08:31.00
  EXPECT_EQ(ticks(), 1u);
  platform_.Advance(5000);
  EXPECT_EQ(ticks(), 6u);
  Main().Show(ShowCommand::Minimize);
  EXPECT_EQ(Main().TimerPace(kTickTimer), SecondTimerPace::EveryMinute);
  Main().Show(ShowCommand::Restore);
  EXPECT_EQ(Main().TimerPace(kTickTimer), SecondTimerPace::EverySecond);
  EXPECT_EQ(platform_.LogStartingWith("SetSecondTimer 100 ").size(), 3u);
  EXPECT_TRUE(platform_.LogStartingWith("SetTimer 100 ").empty());
}

// Help that cannot be shown says which document it was and why, once the
// desktop has answered: the command itself does not wait for the viewer.
TEST_F(ClockWindowTest, HelpWithoutAProgramForItSaysSo) {
  WriteDesign("default.clk");
  fs::create_directories(dir_ / "docs");
  std::ofstream(dir_ / "docs" / "help.html") << "<p>help</p>";
  Start();
  platform_.SetOpenDocumentResult(false);
  Main().Command(IDM_HINTS);
  EXPECT_TRUE(platform_.MessageBoxes().empty());
  EXPECT_EQ(platform_.AnswerTimeService(), 1);
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  const MessageBoxRecord& box = platform_.MessageBoxes()[0];
  EXPECT_NE(box.text.find((dir_ / "docs" / "help.html").string()), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("the desktop has no program to open it"), std::string::npos) << box.text;
  EXPECT_EQ(box.owner, "main");
  EXPECT_EQ(box.style, MessageBoxStyle::IconExclamation);

  // A document that is not there is named as missing.
  Main().Command(IDM_CLOCK_DESCRIPTIONS);
  platform_.AnswerTimeService();
  ASSERT_EQ(platform_.MessageBoxes().size(), 2u);
  EXPECT_NE(platform_.MessageBoxes()[1].text.find("clocks.html"), std::string::npos);
  EXPECT_NE(platform_.MessageBoxes()[1].text.find("missing"), std::string::npos);
}

TEST_F(ClockWindowTest, HelpAndAbout) {
  WriteDesign("default.clk");
  Start();
  Main().Command(IDM_HINTS);
  Main().Command(IDM_CLOCK_DESCRIPTIONS);
  Main().Command(IDM_RENDER_TOOL);
  Main().Command(IDM_DESIGN_COMPILER);
  ASSERT_EQ(platform_.DocumentsOpened().size(), 4u);
  EXPECT_EQ(fs::path(platform_.DocumentsOpened()[0]), dir_ / "docs" / "help.html");
  EXPECT_EQ(fs::path(platform_.DocumentsOpened()[1]), dir_ / "docs" / "clocks.html");
  EXPECT_EQ(platform_.AnswerTimeService(), 4);
  EXPECT_TRUE(platform_.MessageBoxes().empty());

  platform_.ScriptDialog([](FakeDialog& about, DialogProcedure&) {
    EXPECT_EQ(about.Text(IDC_ABOUT_VERSION), "1.4");
    EXPECT_TRUE(about.IsTopmost());
    about.Click(IDOK);
  });
  Main().Command(IDM_ABOUT);
  ASSERT_EQ(platform_.DialogRuns().size(), 1u);
  EXPECT_EQ(platform_.DialogRuns()[0].name, "about_box");
  EXPECT_EQ(platform_.DialogRuns()[0].result, IDOK);
}

TEST_F(ClockWindowTest, AFailedSaveIsReported) {
  WriteDesign("default.clk");
  Start();
  fs::create_directory(dir_ / "horal.dat");  // nothing can replace a directory
  Exit();
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_NE(platform_.MessageBoxes()[0].text.find("could not be saved"), std::string::npos);
  EXPECT_EQ(platform_.MessageBoxes()[0].caption, "ERROR");
}

// The alarm: the cases of the two readings of the alarm hour are tested on
// their own; here the window's part: ringing, flashing and the late tick.
class AlarmTest : public ClockWindowTest {
 protected:
  void StartWithAlarm(int hour, bool am, int beeps = 3, int interval = 500, int second = 0) {
    WriteDesign("default.clk");
    Settings s;
    s.AlarmOn = true;
    s.AlarmHour = hour;
    s.AlarmAM = am;
    s.AlarmMinute = 30;
    s.AlarmSecond = second;
    s.AlarmBeeps = beeps;
    s.AlarmInterval = interval;
    WriteSettings(s);
    Start();
  }
  // Lets the clock run from the current second to about when.
  void RunUntil(int hour, int minute, int second) {
    const DateTime now = platform_.Now();
    const int from = now.hour * 3600 + now.minute * 60 + now.second;
    const int to = hour * 3600 + minute * 60 + second;
    platform_.Advance(static_cast<std::uint64_t>(to - from) * 1000 + 100);
  }
};

TEST_F(AlarmTest, RingsItsBeepsSpacedByTheIntervalAndFlashesFromTheNextTick) {
  platform_.SetNow({2026, 12, 22, 7, 29, 58, 0});
  StartWithAlarm(7, true);
  RunUntil(7, 30, 0);
  ASSERT_EQ(platform_.Beeps().size(), 1u);
  EXPECT_TRUE(window_->CurrentSettings().AlarmFlashing);
  EXPECT_FALSE(platform_.Logged("FlashWindow 1"));  // not on the tick that rang

  platform_.Advance(1000);
  ASSERT_EQ(platform_.Beeps().size(), 3u);
  EXPECT_EQ(platform_.Beeps()[1] - platform_.Beeps()[0], 500u);
  EXPECT_EQ(platform_.Beeps()[2] - platform_.Beeps()[1], 500u);
  EXPECT_TRUE(platform_.Logged("FlashWindow 1"));
  EXPECT_TRUE(window_->Ringer().Ringing());  // the last beep is followed by a full interval
  platform_.Advance(500);
  EXPECT_FALSE(window_->Ringer().Ringing());
}

TEST_F(AlarmTest, DoesNotRingTwelveHoursLater) {
  platform_.SetNow({2026, 12, 22, 19, 29, 58, 0});
  StartWithAlarm(7, true);
  RunUntil(19, 30, 3);
  EXPECT_TRUE(platform_.Beeps().empty());
  EXPECT_FALSE(window_->CurrentSettings().AlarmFlashing);
}

TEST_F(AlarmTest, OffRingsNothingAndLeavesTheFlashingAlone) {
  platform_.SetNow({2026, 12, 22, 7, 29, 58, 0});
  WriteDesign("default.clk");
  Settings s;
  s.AlarmOn = false;
  s.AlarmHour = 7;
  s.AlarmMinute = 30;
  s.AlarmFlashing = true;
  WriteSettings(s);
  Start();
  RunUntil(7, 30, 2);
  EXPECT_TRUE(platform_.Beeps().empty());
  EXPECT_TRUE(window_->CurrentSettings().AlarmFlashing);
}

TEST_F(AlarmTest, ZeroBeepsIsSilentButFlashes) {
  platform_.SetNow({2026, 12, 22, 7, 29, 58, 0});
  StartWithAlarm(7, true, 0);
  RunUntil(7, 30, 2);
  EXPECT_TRUE(platform_.Beeps().empty());
  EXPECT_TRUE(window_->CurrentSettings().AlarmFlashing);
  EXPECT_TRUE(platform_.Logged("FlashWindow 1"));
}

TEST_F(AlarmTest, TheMouseStopsTheFlashingButNotTheRinging) {
  platform_.SetNow({2026, 12, 22, 7, 29, 59, 0});
  StartWithAlarm(7, true, 4, 400);
  RunUntil(7, 30, 0);
  ASSERT_EQ(platform_.Beeps().size(), 1u);
  Main().HitTest();
  EXPECT_FALSE(window_->CurrentSettings().AlarmFlashing);
  EXPECT_FALSE(Main().IsCaptionInverted());
  platform_.Advance(2000);
  EXPECT_EQ(platform_.Beeps().size(), 4u);
}

TEST_F(AlarmTest, ALateTickStillRings) {
  platform_.SetNow({2026, 12, 22, 7, 29, 59, 0});
  StartWithAlarm(7, true, 1);
  // The next tick comes two seconds late: 07:30:01 instead of 07:30:00.
  Main().KillTimer(kTickTimer);
  platform_.Advance(2000);
  Main().Send({WM_TIMER, kTickTimer});
  EXPECT_EQ(platform_.Now().second, 1);
  EXPECT_EQ(platform_.Beeps().size(), 1u);
}

TEST_F(AlarmTest, WakingFromSleepDoesNotRingForAlarmsLongGone) {
  platform_.SetNow({2026, 12, 22, 7, 0, 0, 0});
  StartWithAlarm(7, true, 1);
  // A sleeping machine runs no timers: neither the tick nor the idle check,
  // which would start the screen saver after a minute.
  Main().KillTimer(kTickTimer);
  Main().KillTimer(kIdleTimer);
  platform_.Advance(3600 * 1000);  // asleep from 07:00 to 08:00
  Main().Send({WM_TIMER, kTickTimer});
  EXPECT_TRUE(platform_.Beeps().empty());
}

TEST_F(AlarmTest, NeverForATimeBeforeTheProgramStarted) {
  platform_.SetNow({2026, 12, 22, 7, 30, 0, 50});
  StartWithAlarm(7, true, 1);
  platform_.Advance(1000);
  EXPECT_TRUE(platform_.Beeps().empty());
}

TEST_F(AlarmTest, RingsWhileMinimised) {
  platform_.SetNow({2026, 12, 22, 7, 29, 10, 0});
  StartWithAlarm(7, true, 1);
  Main().Show(ShowCommand::Minimize);
  platform_.Advance(60000);  // the one tick of the minute reads 07:30:00 or later
  EXPECT_EQ(platform_.Beeps().size(), 1u);
}

// Minimised, the clock ticks once a minute; an alarm due before the next
// tick has a timer on the second of its own, which rings it in its second
// and ends.
TEST_F(AlarmTest, RingsInItsOwnSecondWhileMinimised) {
  platform_.SetNow({2026, 12, 22, 7, 29, 50, 0});
  StartWithAlarm(7, true, 1, 500, 25);
  Main().Show(ShowCommand::Minimize);
  platform_.Advance(10000);  // the minute's tick, 07:30:00
  EXPECT_EQ(Main().TimerPace(kAlarmTimer), SecondTimerPace::EverySecond);
  platform_.Advance(24990);
  EXPECT_TRUE(platform_.Beeps().empty());
  platform_.Advance(10);  // 07:30:25.00
  EXPECT_EQ(platform_.Beeps().size(), 1u);
  EXPECT_FALSE(Main().TimerPace(kAlarmTimer).has_value());
}

// The wall clock is set back, from 10:00 to the morning, while the clock
// runs (a change of time zone, a setting by hand). The alarm follows the
// clock: it rings when the clock reaches it again, but a clock set back to
// after it does not ring for it.
struct SetBackCase {
  const char* name;
  DateTime setTo;
  int untilHour, untilMinute, untilSecond;  // how long the clock runs on
  std::size_t beeps;
};
void PrintTo(const SetBackCase& c, std::ostream* out) { *out << c.name; }

class AlarmAfterSettingBackTest : public AlarmTest,
                                  public ::testing::WithParamInterface<SetBackCase> {};

TEST_P(AlarmAfterSettingBackTest, RingsWhenTheClockReachesTheAlarmAgain) {
  const SetBackCase& c = GetParam();
  platform_.SetNow({2026, 12, 22, 10, 0, 0, 0});
  StartWithAlarm(8, true, 1);
  platform_.SetNow(c.setTo);
  RunUntil(c.untilHour, c.untilMinute, c.untilSecond);
  EXPECT_EQ(platform_.Beeps().size(), c.beeps);
  EXPECT_EQ(window_->CurrentSettings().AlarmFlashing, c.beeps > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmAfterSettingBackTest,
    ::testing::Values(SetBackCase{"ToTwoSecondsBefore", {2026, 12, 22, 8, 29, 58, 0}, 8, 30, 2, 1},
                      // The first tick after the setting reads the alarm second itself.
                      SetBackCase{"OntoTheAlarmSecond", {2026, 12, 22, 8, 29, 59, 90}, 8, 30, 2, 1},
                      SetBackCase{"ToAMinuteAfter", {2026, 12, 22, 8, 31, 0, 0}, 8, 31, 3, 0}),
    [](const ::testing::TestParamInfo<SetBackCase>& test) { return test.param.name; });

// A minimised clock ticks once a minute, and a tick may come late: one reads
// 07:30:00 and the next a little over a minute later. Should the alarm's own
// timer not come either, the alarm at 07:30:01 between them rings late, as
// long as it is no more than fifteen minutes gone.
struct LateTickCase {
  const char* name;
  std::uint64_t nextTickAfterMs;
  std::size_t beeps;
};
void PrintTo(const LateTickCase& c, std::ostream* out) { *out << c.name; }

class AlarmLateMinimisedTickTest : public AlarmTest,
                                   public ::testing::WithParamInterface<LateTickCase> {};

TEST_P(AlarmLateMinimisedTickTest, RingsForTheSecondsSinceTheTickBefore) {
  const LateTickCase& c = GetParam();
  platform_.SetNow({2026, 12, 22, 7, 29, 59, 0});
  StartWithAlarm(7, true, 1, 500, 1);
  Main().Show(ShowCommand::Minimize);
  // No screen saver after the first idle minute: its full screen would
  // start the tick timer anew.
  Main().KillTimer(kIdleTimer);
  Main().KillTimer(kTickTimer);
  platform_.Advance(1000);
  Main().Send({WM_TIMER, kTickTimer});
  ASSERT_EQ(platform_.Now().minute, 30);
  ASSERT_EQ(platform_.Now().second, 0);
  Main().KillTimer(kTickTimer);
  Main().KillTimer(kAlarmTimer);
  platform_.Advance(c.nextTickAfterMs);
  Main().Send({WM_TIMER, kTickTimer});
  EXPECT_EQ(platform_.Beeps().size(), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmLateMinimisedTickTest,
    ::testing::Values(LateTickCase{"AMinuteAndASecondLater", 61000, 1},
                      LateTickCase{"TwoMinutesAfterTheAlarm", 121000, 1},
                      LateTickCase{"MoreThanTwoMinutesAfterTheAlarm", 122000, 1},
                      LateTickCase{"FifteenMinutesAfterTheAlarm", 900000, 1},
                      LateTickCase{"MoreThanFifteenMinutesAfterTheAlarm", 902000, 0}),
    [](const ::testing::TestParamInfo<LateTickCase>& test) { return test.param.name; });

TEST_F(AlarmTest, BeepCountsAboveTheLimitRing65535Times) {
  platform_.SetNow({2026, 12, 22, 7, 29, 59, 0});
  StartWithAlarm(7, true, 100000, 999);
  RunUntil(7, 30, 0);
  EXPECT_EQ(platform_.Beeps().size(), 1u);
  EXPECT_EQ(window_->Ringer().Remaining(), 65534u);
}

TEST_F(AlarmTest, ClosingWhileItRingsEndsTheRunAndSavesTheSettings) {
  platform_.SetNow({2026, 12, 22, 7, 29, 59, 0});
  StartWithAlarm(7, true, 10, 900);
  RunUntil(7, 30, 0);
  ASSERT_TRUE(window_->Ringer().Ringing());
  Main().Close();
  EXPECT_EQ(Main().DestroyedCalls(), 1);
  EXPECT_FALSE(Main().TimerPeriod(AlarmRinger::kTimerId).has_value());
  EXPECT_TRUE(SavedSettings().AlarmFlashing);
  const std::size_t beeps = platform_.Beeps().size();
  platform_.Advance(5000);
  EXPECT_EQ(platform_.Beeps().size(), beeps);
}

}  // namespace
}  // namespace horalux

#include <malloc.h>

namespace horalux {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapIsInstrumented = true;
#else
constexpr bool kHeapIsInstrumented = false;
#endif

// A screen saver that changes the design every second for hours replaces it
// tens of thousands of times; the heap must not grow with that.
TEST_F(ClockWindowTest, ReplacingTheDesignTenThousandTimesDoesNotGrowTheHeap) {
  if (kHeapIsInstrumented) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
  fixture::DesignFile design;
  WriteDesign("default.clk", design);
  Start();
  window_->ChangeClock("default.clk");  // the first replacement settles the allocator
  const std::size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 10000; ++i) {
    window_->ChangeClock("default.clk");
    if (i % 1000 == 0) platform_.ClearLog();
  }
  platform_.ClearLog();
  Main().ClearPaints();
  const std::size_t after = mallinfo2().uordblks;
  EXPECT_LT(after, before + 1024 * 1024) << "heap in use grew from " << before << " to " << after;
}

}  // namespace
}  // namespace horalux

// Settings that change reach horal.dat within two seconds of the change, so
// that a run that never gets to its exit (a crash, a kill, a display that
// goes away) loses no more than that; and nothing wakes while nothing
// changes. Played through the platform double's time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "resources/MainMenu.h"
#include "shell/WindowPlacement.h"
#include "tests/support/ClockWindowFixture.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

constexpr Rect Xywh(int x, int y, int w, int h) { return Rect{x, y, x + w, y + h}; }

class SettingsSavedSoonTest : public ClockWindowTest {
 protected:
  void StartWithRecord() {
    WriteDesign("default.clk");
    WriteSettings(Settings{});
    Start();
    ASSERT_TRUE(platform_.MessageBoxes().empty()) << MessageTexts().front();
  }
  // What a run that ends now without its exit leaves: horal.dat as it is.
  Settings OnDisk() { return SavedSettings(); }
  int Saves() const { return static_cast<int>(platform_.LogStartingWith("SetTimer 500 ").size()); }
};

struct Change {
  const char* name;
  std::function<void(FakeWindow&)> make;
  std::function<bool(const Settings&)> seen;
};

TEST_F(SettingsSavedSoonTest, EveryKindOfChangeIsOnTheDiskWithinTwoSeconds) {
  const Change changes[] = {
      {"Second Hand", [](FakeWindow& w) { w.Command(IDM_SECOND_HAND); },
       [](const Settings& s) { return s.SecondHand; }},
      {"US Date", [](FakeWindow& w) { w.Command(IDM_US_DATE); },
       [](const Settings& s) { return s.UsDate; }},
      {"24 Hour Time", [](FakeWindow& w) { w.Command(IDM_24_HOUR); },
       [](const Settings& s) { return s.Use24Hour; }},
      {"Always on Top", [](FakeWindow& w) { w.Command(IDM_ALWAYS_ON_TOP); },
       [](const Settings& s) { return !s.AlwaysOnTop; }},
      {"Title Bar", [](FakeWindow& w) { w.Command(IDM_TITLE_BAR); },
       [](const Settings& s) { return !s.TitleBar; }},
      {"the window moved", [](FakeWindow& w) { w.UserMove(300, 200); },
       [](const Settings& s) { return s.WindowX == 300 && s.WindowY == 200; }},
      {"the window sized", [](FakeWindow& w) { w.UserResize(400, 300); },
       [](const Settings& s) { return s.WindowWidth == 400 && s.WindowHeight == 300; }},
      {"minimised", [](FakeWindow& w) { w.Show(ShowCommand::Minimize); },
       [](const Settings& s) { return s.WasMinimized; }},
  };
  WriteDesign("default.clk");
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    WriteSettings(Settings{});
    FakePlatform platform;
    platform.SetNow({2026, 12, 22, 10, 8, 30, 0});
    ClockWindow clock(platform, ClockWindowOptions{});
    platform.CreateMainWindow(clock.Attributes(), clock);
    platform.ShowMainWindow(ShowCommand::Normal);
    platform.DispatchPosted();
    platform.Advance(5000);
    ASSERT_FALSE(c.seen(OnDisk())) << "changed before the change";
    c.make(platform.MainWindow());
    platform.DispatchPosted();
    platform.Advance(2000);
    EXPECT_TRUE(c.seen(OnDisk())) << "not on the disk two seconds after the change";
    // The run ends here without its exit, as under a kill.
  }
}

TEST_F(SettingsSavedSoonTest, ChangesInARowAreWrittenTogetherAndTheLastStays) {
  StartWithRecord();
  // A drag: the window moves every 100 ms for three seconds.
  for (int step = 1; step <= 30; ++step) {
    Main().UserMove(100 + step, 100);
    platform_.Advance(100);
  }
  const int whileDragging = Saves();
  EXPECT_LE(whileDragging, 4) << "about one write a second, not one per move";
  EXPECT_GE(whileDragging, 2) << "the drag is written while it goes on";
  platform_.Advance(2000);
  EXPECT_EQ(OnDisk().WindowX, 130);
}

TEST_F(SettingsSavedSoonTest, NothingWakesAndNothingIsWrittenWhileNothingChanges) {
  StartWithRecord();
  Main().Command(IDM_SECOND_HAND);
  platform_.Advance(2000);
  ASSERT_TRUE(OnDisk().SecondHand);
  const int saves = Saves();
  const auto written = fs::last_write_time(dir_ / "horal.dat");
  fs::remove(dir_ / "horal.dat");
  // An hour of ticks, clicks and hit tests that change nothing.
  for (int minute = 0; minute < 60; ++minute) {
    platform_.Advance(60000);
    Main().HitTest();
  }
  EXPECT_EQ(Saves(), saves) << "the save timer was armed without a change";
  EXPECT_FALSE(Main().TimerPeriod(kSaveTimer)) << "the save timer still runs";
  EXPECT_FALSE(fs::exists(dir_ / "horal.dat")) << "written without a change";
  static_cast<void>(written);
}

TEST_F(SettingsSavedSoonTest, AFirstStartWritesNothingUntilSomethingChanges) {
  WriteDesign("default.clk");
  Start();
  platform_.Advance(10000);
  EXPECT_FALSE(fs::exists(dir_ / "horal.dat"));
  Main().Command(IDM_US_DATE);
  platform_.Advance(2000);
  EXPECT_TRUE(OnDisk().UsDate);
}

TEST_F(SettingsSavedSoonTest, SaveSettingsNowWritesAtOnce) {
  StartWithRecord();
  window_->MutableSettings().Correction = 1234;
  EXPECT_TRUE(window_->SaveSettingsNow());
  EXPECT_EQ(OnDisk().Correction, 1234);
  EXPECT_FALSE(Main().TimerPeriod(kSaveTimer));
}

TEST_F(SettingsSavedSoonTest, AFolderThatTakesNoRecordIsReportedOnceNotAtEveryChange) {
  StartWithRecord();
  // A folder in the way of horal.dat: every write fails the same way.
  fs::remove(dir_ / "horal.dat");
  fs::create_directory(dir_ / "horal.dat");
  for (int i = 0; i < 5; ++i) {
    Main().Command(IDM_SECOND_HAND);
    platform_.Advance(2000);
  }
  Exit();
  ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
  EXPECT_THAT(platform_.MessageBoxes()[0].text,
              ::testing::HasSubstr("The settings could not be saved to horal.dat"));
}

// In screen-saver mode the window covers the screen; what is kept on the disk
// is the user's own window, as an exit then would keep it.
TEST_F(SettingsSavedSoonTest, ScreenSaverModeKeepsTheUsersWindowOnTheDisk) {
  StartWithRecord();
  Main().UserMove(120, 90);
  platform_.Advance(2000);
  platform_.Advance(70000);  // a minute without input: the mode begins
  ASSERT_TRUE(window_->SaverActive());
  platform_.Advance(3000);
  const Settings s = OnDisk();
  EXPECT_EQ(Xywh(s.WindowX, s.WindowY, s.WindowWidth, s.WindowHeight), Xywh(120, 90, 350, 350));
}

// A screen of one pixel cannot hold the window; what is saved from it must
// still open a window of the user's size on a real screen.
TEST_F(SettingsSavedSoonTest, AOnePixelScreenSavesARectangleARealScreenCanShow) {
  WriteDesign("default.clk");
  Settings s;
  s.WindowX = 120;
  s.WindowY = 90;
  WriteSettings(s);
  platform_.SetScreens({Rect{0, 0, 1, 1}});
  Start();
  Exit();
  const Settings saved = OnDisk();
  const Rect r = Xywh(saved.WindowX, saved.WindowY, saved.WindowWidth, saved.WindowHeight);
  EXPECT_GE(r.Width(), kSmallestWindow);
  EXPECT_GE(r.Height(), kSmallestWindow);
  EXPECT_EQ(r, Xywh(0, 0, 350, 350)) << "the size of the last good record, on the screen";
}

}  // namespace
}  // namespace horalux

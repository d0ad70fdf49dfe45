/*
 * Checks where the main window opens and what place is saved for it, first on the placement
 * functions alone and then through whole starts and exits. The table tests call PlaceOnScreens,
 * SavedPlace and NearestScreen directly with rectangles, so a wrong result there points at the
 * arithmetic. The fixture tests write horal.dat, start the clock on the fake platform, exit and
 * read the file back. Settings, design file and screens have to be in place before a start, since
 * the start is what uses them.
 */
#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/MainMenu.h"
#include "tests/support/ClockWindowFixture.h"

namespace horalux {
namespace {

// x, y, width, height, as horal.dat holds them.
constexpr Rect Xywh(int x, int y, int w, int h) { return Rect{x, y, x + w, y + h}; }

// Given as edges, not sizes: the right screen begins at the column where the first ends, and is
// 1280 wide but 1440 high, so the two differ in height.
constexpr Rect kScreen1280{0, 0, 1280, 1024};
constexpr Rect kScreenRight{1280, 0, 2560, 1440};

// With an empty list of screens, or only screens of no area, the saved rectangle is expected back
// unchanged.
struct PlacementCase {
  const char* name;
  Rect saved;
  std::vector<Rect> screens;
  Rect placed;
};

TEST(WindowPlacement, HeldToTheScreensAndMovedOntoTheNearest) {
  // A window moved back ends flush with the edge it was beyond: from x 2000 and y 1300 a 350-pixel
  // square goes to 1280 - 350 = 930 and 1024 - 350 = 674. Whether it moves at all depends on how
  // much still shows: 1280 - 1260 = 20 pixels each way is too little, 1280 - 1232 = 48 is enough.
  // The size is cut only when it exceeds what the screens offer; two screens side by side count
  // together, so 3000 becomes 2560 there.
  const PlacementCase cases[] = {
      {"on its screen it stays", Xywh(50, 50, 350, 350), {kScreen1280}, Xywh(50, 50, 350, 350)},
      {"off every screen after the resolution went down",
       Xywh(2000, 1300, 350, 350),
       {kScreen1280},
       Xywh(930, 674, 350, 350)},
      {"a 20-pixel corner is too little to grab",
       Xywh(1260, 1004, 350, 350),
       {kScreen1280},
       Xywh(930, 674, 350, 350)},
      {"a grip of it shows: it stays",
       Xywh(1232, 976, 350, 350),
       {kScreen1280},
       Xywh(1232, 976, 350, 350)},
      {"left of the screen", Xywh(-400, 100, 350, 350), {kScreen1280}, Xywh(0, 100, 350, 350)},
      {"above the screen", Xywh(300, -500, 350, 350), {kScreen1280}, Xywh(300, 0, 350, 350)},
      {"the monitor on the right was unplugged",
       Xywh(1500, 200, 350, 350),
       {kScreen1280},
       Xywh(930, 200, 350, 350)},
      {"onto the nearer of two screens",
       Xywh(3000, 200, 350, 350),
       {kScreen1280, kScreenRight},
       Xywh(2210, 200, 350, 350)},
      {"on the second screen it stays",
       Xywh(2000, 1100, 350, 300),
       {kScreen1280, kScreenRight},
       Xywh(2000, 1100, 350, 300)},
      {"moved, held to the size of the screen it lands on",
       Xywh(5000, 0, 1800, 1000),
       {kScreen1280, Rect{1920, 0, 3200, 1024}},
       Xywh(1920, 0, 1280, 1000)},
      {"larger than all screens together",
       Xywh(0, 0, 32767, 32767),
       {kScreen1280},
       Xywh(0, 0, 1280, 1024)},
      {"two screens side by side hold it together",
       Xywh(0, 0, 3000, 3000),
       {kScreen1280, Rect{1280, 0, 2560, 1024}},
       Xywh(0, 0, 2560, 1024)},
      {"the largest size at the farthest corner",
       Xywh(-32768, -32768, 32767, 32767),
       {kScreen1280},
       Xywh(0, 0, 1280, 1024)},
      {"partly under a panel it stays",
       Xywh(0, 0, 350, 350),
       {Rect{0, 30, 1280, 1024}},
       Xywh(0, 0, 350, 350)},
      {"below the panel's screen it comes back above the panel",
       Xywh(0, 1100, 350, 350),
       {Rect{0, 0, 1280, 994}},
       Xywh(0, 644, 350, 350)},
      {"no screens known", Xywh(2000, 1300, 350, 350), {}, Xywh(2000, 1300, 350, 350)},
      {"screens of no area are no screens",
       Xywh(2000, 1300, 350, 350),
       {Rect{0, 0, 0, 0}},
       Xywh(2000, 1300, 350, 350)},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceOnScreens(c.saved, c.screens), c.placed);
  }
}

// The fallback is the last good place; from it only the size is taken, never the position.
struct SavedCase {
  const char* name;
  Rect reported;
  Rect fallback;
  std::vector<Rect> screens;
  Rect saved;
};

TEST(WindowPlacement, WhatIsSavedIsAlwaysASizeAUserCanGiveOnSomeScreen) {
  // Width and height are judged separately: 300 by -300 with a 350-pixel fallback gives 300 by
  // 350. If the fallback is no good either, 350 by 350 is used. Unlike PlaceOnScreens, a good size
  // larger than the screen is kept and only the position moves, so 2000 by 2000 is saved whole at
  // 0, 0.
  const SavedCase cases[] = {
      {"a window on its screen is saved as it is",
       Xywh(50, 50, 350, 350),
       Xywh(0, 0, 1, 1),
       {kScreen1280},
       Xywh(50, 50, 350, 350)},
      // What a screen of one pixel gave: y 16526, height -16370.
      {"a negative height takes the last good one",
       Rect{0, 16526, 350, 156},
       Xywh(50, 50, 350, 350),
       {Rect{0, 0, 1, 1}},
       Xywh(0, 0, 350, 350)},
      {"a size no user can give (forced by a tiny screen) takes the last good one",
       Xywh(0, 0, 1, 1),
       Xywh(50, 50, 300, 200),
       {Rect{0, 0, 1, 1}},
       Xywh(0, 0, 300, 200)},
      {"a screen smaller than any window says nothing of the user's size",
       Xywh(0, 0, 80, 80),
       Xywh(50, 50, 350, 300),
       {Rect{0, 0, 1, 1}},
       Xywh(0, 0, 350, 300)},
      {"without a good one, the first start's size",
       Xywh(10, 10, -5, 0),
       Xywh(0, 0, 0, 0),
       {kScreen1280},
       Xywh(10, 10, 350, 350)},
      {"off every screen, moved onto the nearest",
       Xywh(3000, 2000, 300, 300),
       Xywh(0, 0, 350, 350),
       {kScreen1280},
       Xywh(980, 724, 300, 300)},
      {"a grip showing stays",
       Xywh(1232, 976, 350, 350),
       Xywh(0, 0, 350, 350),
       {kScreen1280},
       Xywh(1232, 976, 350, 350)},
      {"larger than its screen, at the screen's corner",
       Xywh(5000, 5000, 2000, 2000),
       Xywh(0, 0, 350, 350),
       {kScreen1280},
       Xywh(0, 0, 2000, 2000)},
      {"no screens: the place stands, the size is made good",
       Xywh(3000, 2000, 300, -300),
       Xywh(0, 0, 350, 350),
       {},
       Xywh(3000, 2000, 300, 350)},
  };
  for (const SavedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect saved = SavedPlace(c.reported, c.fallback, c.screens);
    EXPECT_EQ(saved, c.saved);
    // Holds for every row, as these calls leave out the fourth argument; the icon calls below pass
    // 1 and may go under this size.
    EXPECT_GE(saved.Width(), kSmallestWindow);
    EXPECT_GE(saved.Height(), kSmallestWindow);
  }
  // An icon is as small as the window system makes it, and is saved so.
  EXPECT_EQ(SavedPlace(Xywh(0, 732, 36, 36), Xywh(50, 50, 350, 350), {kScreen1280}, 1),
            Xywh(0, 732, 36, 36));
  // Even with the limit at 1 a height of -36 is refused and replaced by the fallback's 350, while
  // the width of 36 stands.
  EXPECT_EQ(SavedPlace(Xywh(0, 732, 36, -36), Xywh(50, 50, 350, 350), {kScreen1280}, 1),
            Xywh(0, 732, 36, 350));
}

// The first window has 80 columns on the left screen and 270 on the right one, the second 280 and
// 70. The third touches neither, so distance decides: it lies straight below the left screen.
TEST(WindowPlacement, NearestScreenPrefersTheOneHoldingMostOfTheWindow) {
  const std::vector<Rect> screens{kScreen1280, kScreenRight};
  EXPECT_EQ(NearestScreen(Xywh(1200, 100, 350, 350), screens), kScreenRight);
  EXPECT_EQ(NearestScreen(Xywh(1000, 100, 350, 350), screens), kScreen1280);
  EXPECT_EQ(NearestScreen(Xywh(100, 2000, 50, 50), screens), kScreen1280);
}

class PlacementAtStartTest : public ClockWindowTest {
 protected:
  // The casts keep a value only from -32768 to 32767, so a rectangle passed here must stay in that
  // range. There is one screen, set before Start so that the placement sees it.
  void StartAt(Rect saved) {
    WriteDesign("default.clk");
    Settings s;
    s.WindowX = static_cast<std::int16_t>(saved.left);
    s.WindowY = static_cast<std::int16_t>(saved.top);
    s.WindowWidth = static_cast<std::int16_t>(saved.Width());
    s.WindowHeight = static_cast<std::int16_t>(saved.Height());
    WriteSettings(s);
    platform_.SetScreens({kScreen1280});
    Start();
  }
};

TEST_F(PlacementAtStartTest, AWindowOffEveryScreenOpensOnTheScreenAndIsSavedThere) {
  StartAt(Xywh(2000, 1300, 350, 350));
  EXPECT_EQ(Main().Attributes().x, 930);
  EXPECT_EQ(Main().Attributes().y, 674);
  EXPECT_EQ(Main().WindowRect(), Xywh(930, 674, 350, 350));
  Exit();
  const Settings saved = SavedSettings();
  EXPECT_EQ(Xywh(saved.WindowX, saved.WindowY, saved.WindowWidth, saved.WindowHeight),
            Xywh(930, 674, 350, 350));
}

// Uses the extreme values of a 16-bit setting; the far edges come to -1, so the saved window lies
// wholly off the screen as well as being too large.
TEST_F(PlacementAtStartTest, TheLargestSavedSizeOpensNoLargerThanTheScreen) {
  StartAt(Xywh(-32768, -32768, 32767, 32767));
  EXPECT_EQ(Main().WindowRect(), kScreen1280);
  EXPECT_LE(Main().ClientRect().Width(), kScreen1280.Width());
  EXPECT_LE(Main().ClientRect().Height(), kScreen1280.Height());
  Exit();
  EXPECT_LE(SavedSettings().WindowWidth, kScreen1280.Width());
  EXPECT_LE(SavedSettings().WindowHeight, kScreen1280.Height());
}

// The messages of the start come before the window; the platform learns
// first where the window will be, to show them on that screen.
TEST_F(ClockWindowTest, TheWindowsPlaceIsAnnouncedBeforeTheFirstMessage) {
  // The unreadable settings give the first message and the design file left unwritten gives the
  // second. With no saved place to use, the window is announced at 50, 50 with a size of 350 by
  // 350.
  WriteText("horal.dat", "too short");
  platform_.SetScreens({kScreen1280, kScreenRight});
  Start();
  ASSERT_EQ(platform_.MessageBoxes().size(), 2u);  // the damaged settings, no default.clk
  const auto& log = platform_.Log();
  const auto announced = std::find(log.begin(), log.end(), "AnnounceMainWindow 50 50 350 350");
  const auto firstBox = std::find_if(log.begin(), log.end(), [](const std::string& line) {
    return line.starts_with("MessageBox ");
  });
  // Must come before the comparison: a missing announcement would leave the end iterator, which
  // says nothing about order.
  ASSERT_NE(announced, log.end());
  EXPECT_LT(announced, firstBox);
  EXPECT_EQ(platform_.AnnouncedMainWindow(), Xywh(50, 50, 350, 350));
}

}  // namespace
}  // namespace horalux

namespace horalux {
namespace {

// Each start and exit of the program, with what the last one saved.
class SavedSizeTest : public ClockWindowTest {
 protected:
  Rect SavedRect() {
    const Settings s = SavedSettings();
    return Xywh(s.WindowX, s.WindowY, s.WindowWidth, s.WindowHeight);
  }
  // Platform and window are local, so nothing but the files on disk carries over from one call to
  // the next. The platform is declared first because the window refers to it and has to be
  // destroyed before it.
  Rect StartAndExit() {
    FakePlatform platform;
    platform.SetNow({2026, 12, 22, 10, 8, 30, 0});
    ClockWindow clock(platform, ClockWindowOptions{});
    platform.CreateMainWindow(clock.Attributes(), clock);
    platform.ShowMainWindow(ShowCommand::Normal);
    platform.DispatchPosted();
    platform.MainWindow().Command(IDM_EXIT);
    return SavedRect();
  }
};

// Three starts in a row would show a size that creeps, for instance by the height of a title bar
// added at each save. The height of 351 differs from the width so that a swap of the two would
// show.
TEST_F(SavedSizeTest, StaysTheSameOverStartsInEveryMode) {
  struct Mode {
    const char* name;
    bool titleBar;
    bool minimised;
  } modes[] = {
      {"with title bar", true, false},
      {"without title bar", false, false},
      {"ended minimised", true, true},
      {"ended minimised without title bar", false, true},
  };
  WriteDesign("default.clk");
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    Settings s;
    s.WindowX = 120;
    s.WindowY = 90;
    s.WindowWidth = 350;
    s.WindowHeight = 351;
    s.TitleBar = mode.titleBar;
    s.WasMinimized = mode.minimised;
    WriteSettings(s);
    const Rect first = StartAndExit();
    EXPECT_EQ(StartAndExit(), first);
    EXPECT_EQ(StartAndExit(), first);
    // For a run ended minimised only steadiness from start to start is required, not the rectangle
    // written at first.
    if (!mode.minimised) {
      EXPECT_EQ(first, Xywh(120, 90, 350, 351));
    }
  }
}

}  // namespace
}  // namespace horalux

// ClockDesign::Tick: which hands move and repaint, and the caption flashing.
// The alarm rings by the main window's schedule, not by the tick (AlarmTest
// in tests/shell/ClockWindow_test.cpp).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "design/ClockDesign.h"
#include "tests/support/DesignInMemory.h"

namespace horalux {
namespace {

using design_fixture::DesignRecipe;
using design_fixture::DesignWindow;
using design_fixture::MakeDesign;

// Only the time of day varies between tests. The casts are needed because braces do not allow
// narrowing from int.
DateTime At(int hour, int minute, int second) {
  return DateTime{1996,
                  3,
                  5,
                  static_cast<std::uint16_t>(hour),
                  static_cast<std::uint16_t>(minute),
                  static_cast<std::uint16_t>(second),
                  0};
}

// Builds the log entry expected for an erasing invalidation of the rectangle. It is compared as
// whole text, so spacing and order must match the platform's log exactly.
std::string Invalidation(const Rect& r) {
  return "InvalidateRect " + std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' +
         std::to_string(r.right) + ' ' + std::to_string(r.bottom) + " erase";
}

// A design set up at `start` in a 300 x 300 window that paints it.
struct Clock {
  // The time is set before SetupHands, which places the hands by the platform's clock: a start at
  // 9:00:00 leaves the hour hand at 45. The window gets only a raw pointer, and the design stays
  // owned by this struct.
  explicit Clock(const DateTime& start) : design(MakeDesign(DesignRecipe{})) {
    w.SetDesign(design.get());
    w.Platform().SetNow(start);
    design->SetupHands(w.Window(), w.Platform());
    design->Resize(w.Window());
    // Drops what the setup itself logged and painted, so that the tests count only what their
    // ticks cause.
    w.Platform().ClearLog();
    w.Window().ClearPaints();
  }
  // The two settings are read anew for each tick, so a change made through settings() takes effect
  // on the next one.
  void Tick(const DateTime& now) {
    const Settings& s = w.WindowSettings();
    design->Tick(w.Window(), TickSettings{s.SecondHand, s.AlarmFlashing}, now);
  }
  Settings& settings() { return w.WindowSettings(); }

  DesignWindow w;
  std::unique_ptr<ClockDesign> design;
};

// The hour position is (hour mod 12) * 5 + minute / 12 in whole numbers. 13:12 gives 5 + 1 = 6,
// 0:59 gives 0 + 4 = 4, 12:11 gives 0 + 0 = 0 and 23:59 gives 55 + 4 = 59.
TEST(ClockTickTest, HourPositionSteps6DegreesEvery12Minutes) {
  const struct {
    DateTime now;
    int hour;
    int minute;
  } cases[] = {
      {At(13, 12, 0), 6, 12},
      {At(0, 59, 30), 4, 59},
      {At(12, 11, 59), 0, 11},
      {At(23, 59, 59), 59, 59},
  };
  for (const auto& c : cases) {
    // 9:00 puts the hour hand at 9 * 5 = 45 and the minute hand at 0, the previous positions
    // expected below in each case.
    Clock clock(At(9, 0, 0));
    clock.Tick(c.now);
    EXPECT_EQ(clock.design->CurrentHour(), c.hour) << c.now.hour << ':' << c.now.minute;
    EXPECT_EQ(clock.design->CurrentMinute(), c.minute);
    EXPECT_EQ(clock.design->CurrentSecond(), c.now.second);
    EXPECT_EQ(clock.design->PreviousHour(), 45);
    EXPECT_EQ(clock.design->PreviousMinute(), 0);
    EXPECT_EQ(clock.design->Hand(HandKind::Hour).Position(), c.hour);
    EXPECT_EQ(clock.design->Hand(HandKind::Minute).Position(), c.minute);
  }
}

TEST(ClockTickTest, SecondHandRepaintsOnEveryTickWhileShown) {
  Clock clock(At(10, 0, 5));
  clock.settings().SecondHand = true;
  // The same second again: still set and repainted.
  clock.Tick(At(10, 0, 5));
  const Rect rect = clock.design->GetSecondHandRect();
  EXPECT_EQ(clock.w.Platform().LogStartingWith("InvalidateRect"),
            std::vector<std::string>{Invalidation(rect)});
  // One UpdateWindow makes the window paint within the tick, which is why a paint is already
  // recorded when Tick returns.
  EXPECT_EQ(clock.w.Platform().LogStartingWith("UpdateWindow").size(), 1u);
  ASSERT_EQ(clock.w.Window().Paints().size(), 1u);
  EXPECT_EQ(clock.w.Window().Paints()[0].paintRect, rect);
  EXPECT_TRUE(clock.w.Window().Paints()[0].erased);

  clock.w.Platform().ClearLog();
  clock.Tick(At(10, 0, 6));
  EXPECT_EQ(clock.design->Hand(HandKind::Second).Position(), 6);
  EXPECT_EQ(clock.w.Platform().LogStartingWith("InvalidateRect"),
            std::vector<std::string>{Invalidation(clock.design->GetSecondHandRect())});

  // With the second hand switched off it keeps position 6 although the time moves on to second 7.
  // Minute and hour positions are unchanged too, so nothing at all is invalidated.
  clock.settings().SecondHand = false;
  clock.w.Platform().ClearLog();
  clock.Tick(At(10, 0, 7));
  EXPECT_TRUE(clock.w.Platform().LogStartingWith("InvalidateRect").empty());
  EXPECT_EQ(clock.design->Hand(HandKind::Second).Position(), 6);
}

TEST(ClockTickTest, MinuteAndHourHandsMoveWhenTheirPositionsChange) {
  // One second before both other hands step: at 10:11 the hour hand is at 50 + 11 / 12 = 50, and
  // at 10:12 at 50 + 1 = 51.
  Clock clock(At(10, 11, 59));
  clock.settings().SecondHand = true;
  clock.Tick(At(10, 12, 0));
  // Second, then minute (11 -> 12), then hour (50 -> 51), each painted at
  // once before the next moves.
  EXPECT_EQ(clock.w.Platform().LogStartingWith("InvalidateRect"),
            (std::vector<std::string>{
                Invalidation(clock.design->Hand(HandKind::Second).InvalidRect()),
                Invalidation(clock.design->Hand(HandKind::Minute).InvalidRect()),
                Invalidation(clock.design->Hand(HandKind::Hour).InvalidRect()),
            }));
  EXPECT_EQ(clock.w.Window().Paints().size(), 3u);
  EXPECT_EQ(clock.design->Hand(HandKind::Hour).Position(), 51);

  // Within the same twelve minutes the hour hand stays.
  clock.w.Platform().ClearLog();
  // 10:13 still gives 50 + 13 / 12 = 51 for the hour. The two rectangles are those of the second
  // hand, repainted although it is at 0 again, and of the minute hand.
  clock.Tick(At(10, 13, 0));
  EXPECT_EQ(clock.w.Platform().LogStartingWith("InvalidateRect").size(), 2u);
}

TEST(ClockTickTest, MinimisedClockMovesMinuteAndHourButNotTheSecondHand) {
  Clock clock(At(10, 11, 20));
  clock.settings().SecondHand = true;
  clock.w.Window().Show(ShowCommand::Minimize);
  // Clears whatever minimising the window logged, leaving only the tick's entries.
  clock.w.Platform().ClearLog();
  clock.Tick(At(10, 12, 20));
  // Start and tick share second 20, so the position is 20 either way; it is the log below, with
  // rectangles for minute and hour only, that shows the second hand was left out.
  EXPECT_EQ(clock.design->Hand(HandKind::Second).Position(), 20);
  EXPECT_EQ(clock.design->Hand(HandKind::Minute).Position(), 12);
  EXPECT_EQ(clock.design->Hand(HandKind::Hour).Position(), 51);
  EXPECT_EQ(clock.w.Platform().LogStartingWith("InvalidateRect"),
            (std::vector<std::string>{
                Invalidation(clock.design->Hand(HandKind::Minute).InvalidRect()),
                Invalidation(clock.design->Hand(HandKind::Hour).InvalidRect()),
            }));
}

// A tick on the alarm second with the alarm on rings nothing: the ring, and
// the AlarmFlashing it sets, are the main window's. The tick flashes the
// caption while AlarmFlashing is set, and only then.
TEST(ClockTickTest, FlashesTheCaptionOnlyWhileAnAlarmIsUnanswered) {
  for (bool flashing : {false, true}) {
    SCOPED_TRACE(flashing ? "flashing" : "not flashing");
    Clock clock(At(7, 29, 59));
    Settings& settings = clock.settings();
    settings.AlarmOn = true;
    settings.AlarmHour = 7;
    settings.AlarmMinute = 30;
    settings.AlarmSecond = 0;
    settings.AlarmAM = true;
    settings.AlarmFlashing = flashing;
    clock.Tick(At(7, 30, 0));
    EXPECT_EQ(clock.w.Platform().LogStartingWith("FlashWindow"),
              flashing ? std::vector<std::string>{"FlashWindow 1"} : std::vector<std::string>{});
    EXPECT_EQ(clock.w.Window().IsCaptionInverted(), flashing);
    // A further tick turns an inverted caption back, so while flashing is set the caption
    // alternates from tick to tick. Without flashing it was never inverted.
    clock.Tick(At(7, 30, 1));
    EXPECT_FALSE(clock.w.Window().IsCaptionInverted());
  }
}

}  // namespace
}  // namespace horalux

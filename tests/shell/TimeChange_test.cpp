// The main window following moves of the wall clock: the hands, the
// minimised caption and the icon show the new time at once; the minimised
// caption's date follows local midnight; a session save in screen-saver
// mode keeps the window from before the mode.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "design/ClockDesign.h"
#include "framework/DialGeometry.h"
#include "tests/support/ClockWindowFixture.h"

namespace horalux {
namespace {

struct MoveCase {
  const char* name;
  TimeChange change;
  std::int64_t stepSeconds;  // how far the clock moved
  const char* zone;          // the new TZ for a zone change, else ""
  bool minimised;
  DateTime shows;  // the local reading the clock must show at once
};
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class TimeMoveTest : public ClockWindowTest, public ::testing::WithParamInterface<MoveCase> {
 protected:
  void TearDown() override {
    ClockWindowTest::TearDown();
    if (savedTz_) {
      setenv("TZ", savedTz_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  void UseZone(const char* zone) {
    if (!tzSaved_) {
      tzSaved_ = true;
      if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  bool tzSaved_ = false;
  std::optional<std::string> savedTz_;
};

TEST_P(TimeMoveTest, ShowsTheNewTimeAtOnce) {
  const MoveCase& c = GetParam();
  UseZone("Europe/Berlin");
  platform_.Clock().FollowZone(true);
  platform_.SetNow({2026, 12, 22, 10, 8, 30, 0});
  WriteDesign("default.clk");
  Start();
  if (c.minimised) Main().Show(ShowCommand::Minimize);
  platform_.DispatchPosted();
  Main().ClearPaints();
  const int iconUpdates = Main().IconUpdates();

  platform_.Clock().Step(c.stepSeconds * 1'000'000);
  if (*c.zone) UseZone(c.zone);
  platform_.TimeChanged(c.change);

  // No time has passed: what shows now came from the message.
  ASSERT_EQ(platform_.Now().hour, c.shows.hour);
  ASSERT_EQ(platform_.Now().minute, c.shows.minute);
  EXPECT_EQ(window_->Design()->CurrentMinute(), c.shows.minute);
  EXPECT_EQ(window_->Design()->CurrentHour(), HourPosition(c.shows.hour, c.shows.minute));
  if (c.minimised) {
    char date[32];
    std::snprintf(date, sizeof date, "%2d/%2d/%d", c.shows.day, c.shows.month,
                  static_cast<int>(c.shows.year));
    EXPECT_EQ(Main().Caption(), date);
    EXPECT_GT(Main().IconUpdates(), iconUpdates);
  } else {
    EXPECT_FALSE(Main().Paints().empty());
  }
  // The tick stays on the clock's seconds (its minutes, minimised), which
  // the platform follows when the clock is set.
  EXPECT_EQ(Main().TimerPace(kTickTimer),
            c.minimised ? SecondTimerPace::EveryMinute : SecondTimerPace::EverySecond);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeMoveTest,
    ::testing::Values(
        MoveCase{"SetForward", TIME_SET, 2 * 3600 + 37 * 60, "", false, {2026, 12, 22, 12, 45}},
        MoveCase{"SetBackADayMinimised", TIME_SET, -86400 - 3600, "", true, {2026, 12, 21, 9, 8}},
        MoveCase{
            "WokenNextMorningMinimised", TIME_RESUMED, 22 * 3600, "", true, {2026, 12, 23, 8, 8}},
        MoveCase{"NewZone", TIME_ZONE_CHANGED, 0, "Asia/Tokyo", false, {2026, 12, 22, 18, 8}},
        MoveCase{"NewZoneOverMidnightMinimised",
                 TIME_ZONE_CHANGED,
                 0,
                 "Pacific/Kiritimati",
                 true,
                 {2026, 12, 22, 23, 8}}),
    [](const ::testing::TestParamInfo<MoveCase>& test) { return test.param.name; });

TEST_F(ClockWindowTest, TheMinimisedCaptionTurnsToTheNewDateAtMidnight) {
  platform_.SetNow({2026, 12, 22, 23, 58, 30, 0});
  WriteDesign("default.clk");
  Settings s;
  s.SaverDelay = 0;
  WriteSettings(s);
  Start();
  Main().Show(ShowCommand::Minimize);
  platform_.DispatchPosted();
  EXPECT_EQ(Main().Caption(), "22/12/2026");
  platform_.Advance(95 * 1000);  // past 00:00:00 and its tick
  EXPECT_EQ(Main().Caption(), "23/12/2026");
  platform_.Advance(59 * 60 * 1000);
  EXPECT_EQ(Main().Caption(), "23/12/2026");
}

TEST_F(ClockWindowTest, ASessionSaveInScreenSaverModeKeepsTheWindowFromBeforeTheMode) {
  WriteDesign("default.clk");
  Settings s;
  s.SaverDelay = 1;
  s.WindowX = 100;
  s.WindowY = 120;
  s.WindowWidth = 300;
  s.WindowHeight = 280;
  WriteSettings(s);
  Start();
  platform_.Advance(61000);
  ASSERT_TRUE(window_->SaverActive());
  ASSERT_NE(window_->CurrentSettings().WindowWidth, 300);  // the full screen now

  EXPECT_EQ(Main().Send(Message{WM_QUERYENDSESSION}), 1);
  const Settings saved = SavedSettings();
  EXPECT_EQ(saved.WindowX, 100);
  EXPECT_EQ(saved.WindowY, 120);
  EXPECT_EQ(saved.WindowWidth, 300);
  EXPECT_EQ(saved.WindowHeight, 280);
  EXPECT_FALSE(saved.WasMinimized);
  EXPECT_TRUE(window_->SaverActive());  // the mode goes on
}

}  // namespace
}  // namespace horalux

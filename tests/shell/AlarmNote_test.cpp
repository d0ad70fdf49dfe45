// The note on the desktop that the alarm rang, and its Stop button.

#include <gtest/gtest.h>

#include <string>

#include "shell/ClockWindow.h"
#include "shell/Settings.h"
#include "tests/support/ClockWindowFixture.h"
#include "tests/support/FakePlatform.h"

namespace horalux {
namespace {

class AlarmNoteTest : public ClockWindowTest {
 protected:
  // An alarm at 07:30:00 of `beeps` beeps 500 ms apart, the clock started a
  // second before it.
  void StartWithAlarm(int beeps, bool use24Hour = true) {
    platform_.SetNow({2026, 12, 22, 7, 29, 59, 0});
    WriteDesign("default.clk");
    Settings s;
    s.AlarmOn = true;
    s.AlarmHour = 7;
    s.AlarmAM = true;
    s.AlarmMinute = 30;
    s.AlarmSecond = 0;
    s.AlarmBeeps = beeps;
    s.AlarmInterval = 500;
    s.Use24Hour = use24Hour;
    WriteSettings(s);
    Start();
    platform_.Advance(1100);  // the tick of 07:30:00 rings
  }
};

struct NoteTextCase {
  const char* name;
  bool use24Hour;
  const char* body;
};

class AlarmNoteTextTest : public AlarmNoteTest,
                          public ::testing::WithParamInterface<NoteTextCase> {};

TEST_P(AlarmNoteTextTest, SaysWhichAlarmRangAndOffersStop) {
  StartWithAlarm(3, GetParam().use24Hour);
  ASSERT_EQ(platform_.Notifications().size(), 1u);
  const DesktopNotification& note = platform_.Notifications()[0];
  EXPECT_EQ(note.summary, "HORALUX");
  EXPECT_EQ(note.body, GetParam().body);
  ASSERT_EQ(note.actions.size(), 1u);
  EXPECT_EQ(note.actions[0].label, "Stop");
}

INSTANTIATE_TEST_SUITE_P(
    Hours, AlarmNoteTextTest,
    ::testing::Values(NoteTextCase{"TwentyFourHour", true, "The alarm set for 07:30:00 rang."},
                      NoteTextCase{"TwelveHour", false, "The alarm set for 7:30:00 AM rang."}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AlarmNoteTest, StopEndsTheBeepsAndTheFlashing) {
  StartWithAlarm(10);
  platform_.Advance(1000);  // two more beeps, and the caption flashes
  ASSERT_EQ(platform_.Beeps().size(), 3u);
  ASSERT_TRUE(window_->CurrentSettings().AlarmFlashing);
  ASSERT_TRUE(platform_.ChooseNotificationAction("stop"));
  EXPECT_FALSE(window_->Ringer().Ringing());
  EXPECT_FALSE(window_->CurrentSettings().AlarmFlashing);
  EXPECT_FALSE(Main().IsCaptionInverted());
  const std::size_t flashes = platform_.CountLogged("FlashWindow 1");
  platform_.Advance(5000);
  EXPECT_EQ(platform_.Beeps().size(), 3u);
  EXPECT_EQ(platform_.CountLogged("FlashWindow 1"), flashes);  // no more flashing on the ticks
  EXPECT_FALSE(window_->CurrentSettings().AlarmFlashing);
}

TEST_F(AlarmNoteTest, WithoutANotificationServiceItRingsAndFlashesAsBefore) {
  platform_.SetNotificationServiceAvailable(false);
  StartWithAlarm(4);
  platform_.Advance(3000);
  EXPECT_FALSE(platform_.ChooseNotificationAction("stop"));
  EXPECT_EQ(platform_.Beeps().size(), 4u);
  EXPECT_TRUE(window_->CurrentSettings().AlarmFlashing);
  EXPECT_TRUE(MessageTexts().empty());  // nothing tells the user another way
}

TEST_F(AlarmNoteTest, AnAlarmWhileRingingAddsBeepsButNoSecondNote) {
  StartWithAlarm(4);
  window_->MutableSettings().AlarmSecond = 1;  // due again a second later
  platform_.Advance(5000);
  EXPECT_EQ(platform_.Beeps().size(), 8u);
  EXPECT_EQ(platform_.Notifications().size(), 1u);
}

// The note outlives the window: its Stop then reaches nothing (the
// sanitizer build would catch a use of the window that is gone).
TEST_F(AlarmNoteTest, StopAfterTheWindowWentReachesNothing) {
  StartWithAlarm(10);
  Exit();
  window_.reset();
  EXPECT_TRUE(platform_.ChooseNotificationAction("stop"));
  EXPECT_TRUE(SavedSettings().AlarmFlashing);
}

}  // namespace
}  // namespace horalux

// The alarm rings once for each time it falls due, across daylight-saving
// nights, steps of the clock, sleeps and zone changes. Each case runs the
// main window on the platform double with a clock that follows the zone
// rules of TZ, plays a script of time passing, steps and messages, and
// looks at the local readings at which the alarm beeped and at what the
// user was told.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ClockWindowFixture.h"

namespace horalux {
namespace {

// Sets TZ for the test process and puts the one before back.
class ZoneGuard {
 public:
  ZoneGuard() {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  ~ZoneGuard() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ZoneGuard(const ZoneGuard&) = delete;
  ZoneGuard& operator=(const ZoneGuard&) = delete;
  static void Use(const std::string& zone) {
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// One step of a case's script.
struct Play {
  enum Kind {
    Run,           // seconds pass
    StepAndTell,   // the clock is set by seconds, and the platform says TIME_SET
    StepUntold,    // the clock is set by seconds, and nothing says so
    SleepAndWake,  // seconds pass asleep, and the platform says TIME_RESUMED
    NewZone,       // TZ becomes zone, and the platform says TIME_ZONE_CHANGED
    Minimise,      // the window is minimised: one tick a minute
  };
  Kind kind = Run;
  std::int64_t seconds = 0;
  const char* zone = "";
};

Play RunFor(std::int64_t s) { return {Play::Run, s, ""}; }
Play StepTold(std::int64_t s) { return {Play::StepAndTell, s, ""}; }
Play StepUntold(std::int64_t s) { return {Play::StepUntold, s, ""}; }
Play Sleep(std::int64_t s) { return {Play::SleepAndWake, s, ""}; }
Play Zone(const char* zone) { return {Play::NewZone, 0, zone}; }
Play Minimise() { return {Play::Minimise, 0, ""}; }

struct AlarmMomentCase {
  const char* name;
  const char* zone;
  int hour, minute, second;
  bool am;
  DateTime start;  // local, in zone; a repeated hour's first pass
  std::vector<Play> script;
  std::vector<std::string> beeps;  // local readings "HH:MM:SS" at the beeps
  std::string told;                // the missed-alarm note, or none
  bool notificationService = true;
};
void PrintTo(const AlarmMomentCase& c, std::ostream* out) { *out << c.name; }

std::string Reading(const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

class AlarmMomentTest : public ClockWindowTest,
                        public ::testing::WithParamInterface<AlarmMomentCase> {
 protected:
  // Runs the clock second by second, noting the reading at each new beep.
  void RunSeconds(std::int64_t seconds) {
    for (std::int64_t i = 0; i < seconds; ++i) {
      platform_.Advance(1000);
      NoteBeeps();
    }
  }
  void NoteBeeps() {
    while (seen_ < platform_.Beeps().size()) {
      ++seen_;
      beeps_.push_back(Reading(platform_.Now()));
    }
  }

  ZoneGuard zoneGuard_;
  std::size_t seen_ = 0;
  std::vector<std::string> beeps_;
};

TEST_P(AlarmMomentTest, RingsOnceForEachTimeItFallsDue) {
  const AlarmMomentCase& c = GetParam();
  ZoneGuard::Use(c.zone);
  platform_.Clock().FollowZone(true);
  // Half a second into the second, so that the beep made just after a
  // whole second is seen with the reading of that second.
  DateTime start = c.start;
  start.hundredths = 50;
  platform_.SetNow(start);
  platform_.SetNotificationServiceAvailable(c.notificationService);

  WriteDesign("default.clk");
  Settings s;
  s.AlarmOn = true;
  s.AlarmHour = c.hour;
  s.AlarmAM = c.am;
  s.AlarmMinute = c.minute;
  s.AlarmSecond = c.second;
  s.AlarmBeeps = 1;
  s.AlarmInterval = 100;
  s.SaverDelay = 0;
  WriteSettings(s);
  Start();

  for (const Play& p : c.script) {
    switch (p.kind) {
      case Play::Run:
        RunSeconds(p.seconds);
        break;
      case Play::StepAndTell:
        platform_.Clock().Step(p.seconds * 1'000'000);
        platform_.TimeChanged(TIME_SET);
        break;
      case Play::StepUntold:
        platform_.Clock().Step(p.seconds * 1'000'000);
        break;
      case Play::SleepAndWake:
        // Asleep no timer fires and the tick count stands still.
        platform_.Clock().Step(p.seconds * 1'000'000);
        platform_.TimeChanged(TIME_RESUMED);
        break;
      case Play::NewZone:
        ZoneGuard::Use(p.zone);
        platform_.TimeChanged(TIME_ZONE_CHANGED);
        break;
      case Play::Minimise:
        Main().Show(ShowCommand::Minimize);
        break;
    }
    platform_.DispatchPosted();
    NoteBeeps();
  }

  EXPECT_EQ(beeps_, c.beeps);
  std::vector<std::string> notes;
  // The notes of missed alarms; a ring has a note of its own.
  for (const DesktopNotification& n : platform_.Notifications()) {
    if (n.summary.find("missed") != std::string::npos) notes.push_back(n.summary);
  }
  EXPECT_EQ(notes, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
  if (!c.notificationService && !c.told.empty()) {
    ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform_.MessageBoxes()[0].text, c.told);
    EXPECT_EQ(platform_.MessageBoxes()[0].caption, "WARNING");
    EXPECT_TRUE(window_->CurrentSettings().AlarmFlashing);
  } else {
    EXPECT_TRUE(platform_.MessageBoxes().empty());
  }
}

constexpr int kMin = 60;
constexpr int kHour = 3600;

INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmMomentTest,
    ::testing::Values(
        // Daylight saving.
        AlarmMomentCase{"BerlinSpringGapRingsAtTheEndOfTheGap",
                        "Europe/Berlin",
                        2,
                        30,
                        0,
                        true,
                        {2026, 3, 29, 1, 59, 0, 0},
                        {RunFor(10 * kMin)},
                        {"03:00:00"},
                        ""},
        AlarmMomentCase{"BerlinRepeatedHourRingsAtTheFirstPassOnly",
                        "Europe/Berlin",
                        2,
                        0,
                        10,
                        true,
                        {2026, 10, 25, 1, 59, 0, 0},
                        {Minimise(), RunFor(2 * kHour)},
                        {"02:00:10"},
                        ""},
        AlarmMomentCase{"NewYorkSpringGap",
                        "America/New_York",
                        2,
                        15,
                        0,
                        true,
                        {2026, 3, 8, 1, 50, 0, 0},
                        {RunFor(20 * kMin)},
                        {"03:00:00"},
                        ""},
        AlarmMomentCase{"NewYorkRepeatedHour",
                        "America/New_York",
                        1,
                        30,
                        0,
                        true,
                        {2026, 11, 1, 1, 0, 0, 0},
                        {Minimise(), RunFor(2 * kHour)},
                        {"01:30:00"},
                        ""},
        AlarmMomentCase{"LordHoweHalfHourGap",
                        "Australia/Lord_Howe",
                        2,
                        10,
                        0,
                        true,
                        {2026, 10, 4, 1, 55, 0, 0},
                        {RunFor(10 * kMin)},
                        {"02:30:00"},
                        ""},
        AlarmMomentCase{"LordHoweRepeatedHalfHour",
                        "Australia/Lord_Howe",
                        1,
                        45,
                        0,
                        true,
                        {2026, 4, 5, 1, 40, 0, 0},
                        {Minimise(), RunFor(kHour)},
                        {"01:45:00"},
                        ""},
        AlarmMomentCase{"BerlinOrdinaryDayRingsOnItsSecond",
                        "Europe/Berlin",
                        7,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 7, 29, 50, 0},
                        {RunFor(20)},
                        {"07:30:00"},
                        ""},
        AlarmMomentCase{"MinimisedRingsOnItsSecond",
                        "Europe/Berlin",
                        7,
                        29,
                        53,
                        true,
                        {2026, 12, 22, 7, 28, 30, 0},
                        {Minimise(), RunFor(3 * kMin)},
                        {"07:29:53"},
                        ""},
        // The 12-hour reading of 12 with AlarmAM rings at both.
        AlarmMomentCase{"TwelveAmRingsAtMidnightAndNoon",
                        "America/New_York",
                        12,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 0, 29, 0, 0},
                        {Minimise(), RunFor(13 * kHour)},
                        {"00:30:00", "12:30:00"},
                        ""},
        // The clock set back.
        AlarmMomentCase{"SetBackAfterItRangDoesNotRingAgain",
                        "Europe/Berlin",
                        7,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 7, 29, 50, 0},
                        {RunFor(5 * kMin), StepTold(-kHour), RunFor(70 * kMin)},
                        {"07:30:00"},
                        ""},
        AlarmMomentCase{"SetBackUntoldAfterItRangDoesNotRingAgain",
                        "Europe/Berlin",
                        7,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 7, 29, 50, 0},
                        {RunFor(5 * kMin), StepUntold(-kHour), RunFor(70 * kMin)},
                        {"07:30:00"},
                        ""},
        AlarmMomentCase{"SetBackBeforeATimeNotRungRingsItWhenReached",
                        "Europe/Berlin",
                        7,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 8, 0, 0, 0},
                        {StepTold(-kHour), RunFor(40 * kMin)},
                        {"07:30:00"},
                        ""},
        // The clock set forward, or asleep, over the alarm.
        AlarmMomentCase{"SkippedByTenMinutesRingsLate",
                        "Europe/Berlin",
                        7,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 7, 25, 0, 0},
                        {StepTold(10 * kMin), RunFor(kMin)},
                        {"07:35:00"},
                        ""},
        AlarmMomentCase{"SkippedUntoldRingsLateAtTheNextTick",
                        "Europe/Berlin",
                        7,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 7, 25, 0, 0},
                        {StepUntold(10 * kMin), RunFor(kMin)},
                        {"07:35:01"},
                        ""},
        AlarmMomentCase{"SteppedForwardAnHourIsReportedOnce",
                        "Europe/Berlin",
                        7,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 7, 25, 0, 0},
                        {StepTold(kHour), RunFor(10 * kMin)},
                        {},
                        "Alarm 07:30 missed when the clock was set forward"},
        AlarmMomentCase{"AsleepFor2HoursIsReportedOnce",
                        "Europe/Berlin",
                        7,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 7, 25, 0, 0},
                        {Sleep(2 * kHour), RunFor(10 * kMin)},
                        {},
                        "Alarm 07:30 missed while the computer was asleep"},
        AlarmMomentCase{"AsleepForTenMinutesRingsLate",
                        "Europe/Berlin",
                        7,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 7, 25, 0, 0},
                        {Sleep(10 * kMin), RunFor(kMin)},
                        {"07:35:00"},
                        ""},
        AlarmMomentCase{"WithoutANotificationServiceTheCaptionFlashesAndABoxSays",
                        "Europe/Berlin",
                        7,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 7, 25, 0, 0},
                        {StepTold(kHour), RunFor(10)},
                        {},
                        "Alarm 07:30 missed when the clock was set forward",
                        false},
        // A new zone between setting the alarm and its time.
        AlarmMomentCase{"FollowsANewZoneWest",
                        "Europe/Berlin",
                        7,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 7, 0, 0, 0},
                        {Minimise(), Zone("America/New_York"), RunFor(7 * kHour)},
                        {"07:30:00"},
                        ""},
        AlarmMomentCase{"FollowsANewZoneEast",
                        "America/New_York",
                        7,
                        30,
                        0,
                        true,
                        {2026, 12, 22, 1, 0, 0, 0},
                        {Zone("Europe/Berlin"), RunFor(31 * kMin)},
                        {"07:30:00"},
                        ""}),
    [](const ::testing::TestParamInfo<AlarmMomentCase>& test) { return test.param.name; });

}  // namespace
}  // namespace horalux

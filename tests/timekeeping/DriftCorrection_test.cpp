#include "timekeeping/DriftCorrection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/DateCalc.h"
#include "shell/Settings.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePlatform.h"
#include "timekeeping/TimeService.h"

namespace horalux {
namespace {

constexpr const char* kSetAgain =
    "Set the clock again, between 1 and 28 days from now. Then, it will keep time more "
    "accurately.";
constexpr const char* kDaysElapsed = "Days elapsed since last setting:";
constexpr const char* kCorrectionSet =
    " Time correction has been set to compensate for the time error since last setting.";

std::string Learned(const char* days) { return std::string(kDaysElapsed) + days + kCorrectionSet; }

constexpr std::uint64_t kMsPerMinute = 60'000;
constexpr std::uint64_t kMsPerDay = 1440 * kMsPerMinute;

std::int32_t MinutesNow(FakePlatform& platform) { return DateCalc{}.NowMinutes(platform); }

// The learning through the platform double's clock. Each setting is made
// with the entered time one error away from the clock's reading.
class LearnCorrectionTest : public ::testing::Test {
 protected:
  void SetUp() override { platform_.SetNow({1996, 3, 5, 10, 0, 0, 0}); }

  // A confirmed setting now, the clock having been error hundredths off.
  std::string SetWithError(std::int32_t error) {
    const DateTime now = platform_.Now();
    const std::int32_t atSet = HundredthsOfDay(now.hour, now.minute, now.second, now.hundredths);
    return LearnCorrection(settings_, platform_, atSet + error, atSet);
  }
  void Wait(std::uint64_t minutes) { platform_.Clock().Move(minutes * kMsPerMinute); }

  FakePlatform platform_;
  Settings settings_;
};

TEST_F(LearnCorrectionTest, TheFirstSettingTakesTheReference) {
  EXPECT_EQ(SetWithError(1234), kSetAgain);
  EXPECT_FALSE(settings_.NoSettingYet);
  EXPECT_EQ(settings_.SettingsInCycle, 1);
  EXPECT_EQ(settings_.Correction, 0);
  EXPECT_EQ(settings_.LastCorrectionDay, 5);
  EXPECT_EQ(settings_.LastSetMinutes, MinutesNow(platform_));
  EXPECT_EQ(settings_.LastCorrectedMinutes, MinutesNow(platform_));
}

TEST_F(LearnCorrectionTest, TheLearningWindow) {
  struct Case {
    const char* name;
    std::uint64_t minutes;  // after the reference
    std::int32_t error;
    std::optional<std::int32_t> correction;  // none: a new reference
    const char* days;                        // as the message shows them
  };
  const Case cases[] = {
      {"exactly one day", 1440, 1000, std::nullopt, nullptr},
      {"a minute more than a day", 1441, 1000, 999, "  1.00"},
      {"27 days 23 hours 59 minutes", 27 * 1440 + 23 * 60 + 59, 2800, 100, " 28.00"},
      {"exactly 28 days", 28 * 1440, 2800, std::nullopt, nullptr},
      {"3.25 days", 3 * 1440 + 360, 325, 100, "  3.25"},
      {"12.50 days", 12 * 1440 + 720, -1250, -100, " 12.50"},
      {"5 over 2.00 days rounds to the even 2", 2 * 1440, 5, 2, "  2.00"},
      {"-100 over 2.5 days", 2 * 1440 + 720, -100, -40, "  2.50"},
      {"7 over 2.00 days rounds to the even 4", 2 * 1440, 7, 4, "  2.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_ = Settings{};
    ASSERT_EQ(SetWithError(0), kSetAgain);
    Wait(c.minutes);
    const std::string message = SetWithError(c.error);
    if (c.correction) {
      EXPECT_EQ(message, Learned(c.days));
      EXPECT_EQ(settings_.Correction, *c.correction);
      EXPECT_EQ(settings_.SettingsInCycle, 2);
    } else {
      EXPECT_EQ(message, kSetAgain);
      EXPECT_EQ(settings_.Correction, 0);
      EXPECT_EQ(settings_.SettingsInCycle, 1);
    }
    EXPECT_EQ(settings_.LastSetMinutes, MinutesNow(platform_));
  }
}

TEST_F(LearnCorrectionTest, AThirdSettingStartsANewCycle) {
  SetWithError(0);
  Wait(3 * 1440);
  ASSERT_EQ(SetWithError(300), Learned("  3.00"));
  ASSERT_EQ(settings_.Correction, 100);
  Wait(3 * 1440);
  EXPECT_EQ(SetWithError(300), kSetAgain);
  EXPECT_EQ(settings_.Correction, 0);
  EXPECT_EQ(settings_.SettingsInCycle, 1);
  // ... which is a reference the next setting learns from again.
  Wait(2 * 1440);
  EXPECT_EQ(SetWithError(-200), Learned("  2.00"));
  EXPECT_EQ(settings_.Correction, -100);
}

TEST_F(LearnCorrectionTest, ADateMovedBackTakesANewReference) {
  SetWithError(0);
  platform_.SetNow({1996, 3, 1, 10, 0, 0, 0});
  EXPECT_EQ(SetWithError(500), kSetAgain);
  EXPECT_EQ(settings_.SettingsInCycle, 1);
  EXPECT_EQ(settings_.LastCorrectionDay, 1);
}

// A setting made across midnight: the clock still before it and the
// entered time after it, or the reverse. The error is the few seconds
// between them, not a day less or more.
TEST_F(LearnCorrectionTest, ASettingAcrossMidnightLearnsTheSecondsNotADay) {
  SetWithError(0);
  Wait(10 * 1440);
  const std::int32_t beforeMidnight = HundredthsOfDay(23, 59, 58, 0);
  const std::int32_t afterMidnight = HundredthsOfDay(0, 0, 5, 0);
  EXPECT_EQ(LearnCorrection(settings_, platform_, afterMidnight, beforeMidnight),
            Learned(" 10.00"));
  EXPECT_EQ(settings_.Correction, 70);  // 7 s over 10 days

  settings_ = Settings{};
  SetWithError(0);
  Wait(10 * 1440);
  EXPECT_EQ(LearnCorrection(settings_, platform_, beforeMidnight, afterMidnight),
            Learned(" 10.00"));
  EXPECT_EQ(settings_.Correction, -70);
}

TEST(SettingError, IsTakenToTheNearerSideOfMidnight) {
  struct Case {
    const char* name;
    std::int32_t entered, atSet, error;
  };
  const Case cases[] = {
      {"same side", HundredthsOfDay(10, 0, 15, 0), HundredthsOfDay(10, 0, 0, 0), 1500},
      {"entered after midnight", 500, kHundredthsPerDay - 200, 700},
      {"entered before midnight", kHundredthsPerDay - 100, 300, -400},
      {"exactly twelve hours ahead stays ahead", HundredthsOfDay(12, 0, 0, 0), 0,
       kHundredthsPerDay / 2},
      {"exactly twelve hours behind counts as ahead", 0, HundredthsOfDay(12, 0, 0, 0),
       kHundredthsPerDay / 2},
      {"just under twelve hours behind", 1, HundredthsOfDay(12, 0, 0, 0),
       -kHundredthsPerDay / 2 + 1},
      {"just over twelve hours behind", 0, HundredthsOfDay(12, 0, 0, 1), kHundredthsPerDay / 2 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingError(c.entered, c.atSet), c.error) << c.name;
}

// The start-up correction through the platform double's time service.
class ApplyCorrectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.SetNow({1996, 3, 5, 10, 0, 0, 0});
    settings_.NoSettingYet = false;
    settings_.SettingsInCycle = 2;
    settings_.Correction = 150;
    settings_.LastCorrectedMinutes = MinutesNow(platform_);
    settings_.LastSetMinutes = settings_.LastCorrectedMinutes;
    settings_.LastCorrectionDay = 5;
  }

  // A start: the correction, and the time service's answers. saved_ holds
  // the settings as the save before the step found them.
  StartupCorrection Start() {
    landed_.reset();
    saved_.reset();
    const StartupCorrection started = ApplyCorrection(
        settings_, platform_, steps_,
        [this] {
          saved_ = settings_;
          return saveWorks_;
        },
        [this](const TimeStepResult& result) { landed_ = result; });
    platform_.AnswerTimeService();
    return started;
  }
  void Wait(std::uint64_t milliseconds) { platform_.Clock().Move(milliseconds); }

  FakePlatform platform_;
  ClockSteps steps_{platform_};
  Settings settings_;
  bool saveWorks_ = true;
  std::optional<Settings> saved_;
  std::optional<TimeStepResult> landed_;
};

TEST_F(ApplyCorrectionTest, TheWorkedExample) {
  // The PC clock loses 1.5 s a day. Set on day 0, set again ten days later
  // 15 s slow: 150 hundredths a day.
  Settings learned;
  platform_.SetNow({1996, 3, 5, 10, 0, 0, 0});
  const std::int32_t at = HundredthsOfDay(10, 0, 0, 0);
  EXPECT_EQ(LearnCorrection(learned, platform_, at, at), kSetAgain);
  platform_.SetNow({1996, 3, 15, 10, 0, 0, 0});
  EXPECT_EQ(LearnCorrection(learned, platform_, at + 1500, at), Learned(" 10.00"));
  EXPECT_EQ(learned.Correction, 150);

  // The next start, 2.5 days later: 3.75 s forward, as one step.
  settings_ = learned;
  platform_.SetNow({1996, 3, 17, 22, 0, 0, 0});
  const std::int32_t before = MinutesNow(platform_);
  EXPECT_EQ(Start(), StartupCorrection::StepAsked);
  ASSERT_EQ(platform_.TimeSteps().size(), 1u);
  EXPECT_EQ(platform_.TimeSteps()[0].microseconds, 3'750'000);
  ASSERT_TRUE(landed_);
  EXPECT_TRUE(*landed_);
  EXPECT_EQ(platform_.Now(), (DateTime{1996, 3, 17, 22, 0, 3, 75}));
  EXPECT_EQ(settings_.LastCorrectedMinutes, before);
  EXPECT_EQ(settings_.LastCorrectionDay, 17);
  EXPECT_EQ(settings_.Correction, 150);
}

TEST_F(ApplyCorrectionTest, OncePerDayOfTheMonth) {
  // Two starts on the same day correct once.
  Wait(2 * kMsPerDay);
  EXPECT_EQ(Start(), StartupCorrection::StepAsked);
  Wait(3 * 3'600'000);
  EXPECT_EQ(Start(), StartupCorrection::NotDue);
  EXPECT_EQ(platform_.TimeSteps().size(), 1u);
  EXPECT_EQ(platform_.TimeSteps()[0].microseconds, 3'000'000);

  // A start on the same day of the next month does not correct; the next
  // one on another day corrects for the whole time since.
  platform_.SetNow({1996, 4, 7, 10, 0, 0, 0});
  EXPECT_EQ(Start(), StartupCorrection::NotDue);
  platform_.SetNow({1996, 4, 8, 10, 0, 0, 0});
  EXPECT_EQ(Start(), StartupCorrection::StepAsked);
  ASSERT_EQ(platform_.TimeSteps().size(), 2u);
  // 7 March 10:00 to 8 April 10:00: 32 days at 1.5 s.
  EXPECT_EQ(platform_.TimeSteps()[1].microseconds, 32 * 150 * 10'000);
  EXPECT_EQ(settings_.LastCorrectionDay, 8);
}

TEST_F(ApplyCorrectionTest, NothingWithoutARate) {
  settings_.Correction = 0;
  Wait(3 * kMsPerDay);
  const Settings before = settings_;
  EXPECT_EQ(Start(), StartupCorrection::NotDue);
  EXPECT_TRUE(platform_.TimeSteps().empty());
  EXPECT_EQ(platform_.NetworkTimeQueries(), 0);
  EXPECT_EQ(settings_, before);
}

// One relative step of date and time, so that a corrected time past
// midnight moves the date too, and a fast clock (a negative rate) goes
// back the same way.
TEST_F(ApplyCorrectionTest, OneStepOfDateAndTimeForEitherSign) {
  struct Case {
    const char* name;
    std::int32_t correction;
    DateTime start;
    std::int64_t step;
    DateTime after;
  };
  const Case cases[] = {
      {"forward past midnight",
       150,
       {1996, 3, 6, 23, 59, 59, 0},
       1'500'000,
       {1996, 3, 7, 0, 0, 0, 50}},
      {"forward past the end of February",
       150,
       {1996, 2, 29, 23, 59, 59, 0},
       1'500'000,
       {1996, 3, 1, 0, 0, 0, 50}},
      {"a fast clock goes back",
       -40,
       {1996, 3, 7, 22, 0, 0, 0},
       -1'200'000,
       {1996, 3, 7, 21, 59, 58, 80}},
      {"back past midnight",
       -100,
       {1996, 3, 6, 0, 0, 0, 20},
       -1'000'000,
       {1996, 3, 5, 23, 59, 59, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    settings_.Correction = c.correction;
    // The last correction a whole number of days before the start.
    platform_.SetNow(c.start);
    const std::int32_t startMinutes = MinutesNow(platform_);
    const std::int64_t days = c.step / (c.correction * 10'000);
    settings_.LastCorrectedMinutes = startMinutes - static_cast<std::int32_t>(days * 1440);
    settings_.LastCorrectionDay = 0;
    const std::size_t steps = platform_.TimeSteps().size();
    EXPECT_EQ(Start(), StartupCorrection::StepAsked);
    ASSERT_EQ(platform_.TimeSteps().size(), steps + 1);
    EXPECT_EQ(platform_.TimeSteps().back().microseconds, c.step);
    EXPECT_EQ(platform_.Now(), c.after);
    EXPECT_EQ(settings_.LastCorrectedMinutes, startMinutes);
    EXPECT_EQ(settings_.LastCorrectionDay, c.start.day);
  }
}

TEST_F(ApplyCorrectionTest, ADateMovedBackOnlyMovesTheReference) {
  platform_.SetNow({1996, 3, 2, 10, 0, 0, 0});
  EXPECT_EQ(Start(), StartupCorrection::ReferenceMoved);
  EXPECT_TRUE(platform_.TimeSteps().empty());
  EXPECT_EQ(platform_.Now(), (DateTime{1996, 3, 2, 10, 0, 0, 0}));
  EXPECT_EQ(settings_.LastCorrectedMinutes, MinutesNow(platform_));
  EXPECT_EQ(settings_.LastCorrectionDay, 2);
}

// The new reference is written before the step is sent, so that a run
// that ends before the answer never sends the same step again. A step the
// service certainly did not make (it refused, or there is none) takes the
// old reference minutes back, so that a later start makes it up; the day
// stays today, so the clock asks at most once a day. A step network time
// declined is never made up: the clock it keeps needs none. A step with no
// answer may still land, so it is not made up either.
TEST_F(ApplyCorrectionTest, WhatTheAnswerDoesToTheReference) {
  struct Case {
    const char* name;
    void (*prepare)(FakePlatform&);
    TimeServiceError::Cause cause;
    bool stepAsked;    // of the service itself
    bool madeUpLater;  // the next start makes up both days
  };
  const Case cases[] = {
      {"not authorised", [](FakePlatform& p) { p.RefuseNextTimeStep("not authorised"); },
       TimeServiceError::Cause::Refused, true, true},
      {"network time", [](FakePlatform& p) { p.SetNetworkTimeActive(true); },
       TimeServiceError::Cause::NetworkTime, false, false},
      {"no time service", [](FakePlatform& p) { p.SetTimeServiceAvailable(false); },
       TimeServiceError::Cause::NoTimeService, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    ClockSteps steps(platform);
    platform.SetNow({1996, 3, 5, 10, 0, 0, 0});
    Settings settings = settings_;
    const std::int32_t twoDaysAgo = MinutesNow(platform) - 2 * 1440;
    settings.LastCorrectedMinutes = twoDaysAgo;
    settings.LastCorrectionDay = 3;
    c.prepare(platform);
    std::optional<Settings> saved;
    std::optional<TimeStepResult> landed;
    auto start = [&] {
      landed.reset();
      return ApplyCorrection(
          settings, platform, steps,
          [&] {
            saved = settings;
            return true;
          },
          [&](const TimeStepResult& r) { landed = r; });
    };
    EXPECT_EQ(start(), StartupCorrection::StepAsked);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->LastCorrectedMinutes, MinutesNow(platform));
    EXPECT_EQ(saved->LastCorrectionDay, 5);
    platform.AnswerTimeService();
    ASSERT_TRUE(landed);
    ASSERT_FALSE(*landed);
    EXPECT_EQ(landed->error().cause, c.cause);
    EXPECT_EQ(settings.LastCorrectedMinutes, c.madeUpLater ? twoDaysAgo : MinutesNow(platform));
    EXPECT_EQ(settings.LastCorrectionDay, 5);
    EXPECT_EQ(settings.Correction, 150);
    EXPECT_EQ(platform.Now(), (DateTime{1996, 3, 5, 10, 0, 0, 0}));
    EXPECT_EQ(platform.TimeSteps().size(), c.stepAsked ? 1u : 0u);
    if (c.stepAsked) {
      EXPECT_FALSE(platform.TimeSteps()[0].interactive);
    }

    // A second start the same day asks nothing.
    const std::size_t steps0 = platform.TimeSteps().size();
    EXPECT_EQ(start(), StartupCorrection::NotDue);
    EXPECT_EQ(platform.TimeSteps().size(), steps0);

    // The next start, a day later: both days again, or only the day since.
    platform.SetTimeServiceAvailable(true);
    platform.SetNetworkTimeActive(false);
    platform.Clock().Move(kMsPerDay);
    EXPECT_EQ(start(), StartupCorrection::StepAsked);
    platform.AnswerTimeService();
    ASSERT_TRUE(landed && *landed);
    EXPECT_EQ(platform.TimeSteps().back().microseconds, (c.madeUpLater ? 3 : 1) * 150 * 10'000);
    EXPECT_EQ(settings.LastCorrectionDay, 6);
  }
}

// Network time kept the clock for 60 days, and is then turned off: the
// first start after it has nothing to make up.
TEST_F(ApplyCorrectionTest, SixtyDaysOfNetworkTimeThenOffMakeNoJump) {
  platform_.SetNetworkTimeActive(true);
  for (int day = 1; day <= 60; ++day) {
    Wait(kMsPerDay);
    EXPECT_EQ(Start(), StartupCorrection::StepAsked) << "day " << day;
  }
  EXPECT_TRUE(platform_.TimeSteps().empty());
  platform_.SetNetworkTimeActive(false);
  Wait(kMsPerDay);
  EXPECT_EQ(Start(), StartupCorrection::StepAsked);
  ASSERT_EQ(platform_.TimeSteps().size(), 1u);
  // One day at 1.5 s, not 61.
  EXPECT_EQ(platform_.TimeSteps()[0].microseconds, 150 * 10'000);
}

// A service that never answers: the reference on disk is already the new
// one, so a later start (after the program was ended, say) does not send
// the same step again.
TEST_F(ApplyCorrectionTest, AStepWithoutAnAnswerIsNeverSentTwice) {
  Wait(2 * kMsPerDay);
  platform_.HoldTimeSteps();
  EXPECT_EQ(Start(), StartupCorrection::StepAsked);
  ASSERT_EQ(platform_.TimeSteps().size(), 1u);
  ASSERT_TRUE(saved_);
  EXPECT_FALSE(landed_);
  // The program ends here; the next start is made from what was saved.
  Settings next = *saved_;
  FakePlatform later;
  ClockSteps laterSteps(later);
  later.SetNow(platform_.Now());
  later.Clock().Move(3'600'000);
  EXPECT_EQ(ApplyCorrection(
                next, later, laterSteps, [] { return true; }, [](const TimeStepResult&) {}),
            StartupCorrection::NotDue);
  EXPECT_TRUE(later.TimeSteps().empty());
}

TEST_F(ApplyCorrectionTest, NoStepWhenTheNewReferenceCannotBeWritten) {
  Wait(2 * kMsPerDay);
  saveWorks_ = false;
  const Settings before = settings_;
  EXPECT_EQ(Start(), StartupCorrection::NotSaved);
  EXPECT_EQ(platform_.NetworkTimeQueries(), 0);
  EXPECT_TRUE(platform_.TimeSteps().empty());
  EXPECT_EQ(settings_, before);
}

// Stored values no dialog writes (a damaged horal.dat) never move the
// clock by more than an hour, and no arithmetic on them overflows (the
// sanitizer build runs this).
TEST_F(ApplyCorrectionTest, AStepOfMoreThanAnHourIsNotSent) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* name;
    std::int32_t correction;
    std::int32_t lastCorrectedMinutes;  // relative to now when relative
    bool relative;
    StartupCorrection outcome;
  };
  const Case cases[] = {
      {"the largest rate, the reference at the lowest count", kHundredthsPerDay / 2, kMin, false,
       StartupCorrection::TooLarge},
      {"the lowest rate over 10 days", kMin, -10 * 1440, true, StartupCorrection::NotDue},
      {"both at the lowest", kMin, kMin, false, StartupCorrection::NotDue},
      {"the largest rate over 10 days", kHundredthsPerDay / 2, -10 * 1440, true,
       StartupCorrection::TooLarge},
      {"a fast clock's largest rate over 10 days", -kHundredthsPerDay / 2, -10 * 1440, true,
       StartupCorrection::TooLarge},
      {"a small rate over 400 days", 1, -400 * 1440, true, StartupCorrection::TooLarge},
      {"the reference at the highest count", 150, kMax, false, StartupCorrection::ReferenceMoved},
      {"just under an hour", 36'000, -(10 * 1440 - 1), true, StartupCorrection::StepAsked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    platform_.TimeSteps();
    const std::size_t steps = platform_.TimeSteps().size();
    settings_.Correction = c.correction;
    settings_.LastCorrectedMinutes =
        c.relative ? MinutesNow(platform_) + c.lastCorrectedMinutes : c.lastCorrectedMinutes;
    settings_.LastCorrectionDay = 1;
    const Settings before = settings_;
    EXPECT_EQ(Start(), c.outcome);
    if (c.outcome == StartupCorrection::StepAsked) {
      ASSERT_EQ(platform_.TimeSteps().size(), steps + 1);
      EXPECT_LE(std::abs(platform_.TimeSteps().back().microseconds), 3'600'000'000LL);
      continue;
    }
    EXPECT_EQ(platform_.TimeSteps().size(), steps);
    if (c.outcome == StartupCorrection::NotDue) {
      EXPECT_EQ(settings_, before);
    } else {
      // Moved to now, so it is told once and not again at the next start.
      EXPECT_EQ(settings_.LastCorrectedMinutes, MinutesNow(platform_));
      EXPECT_EQ(settings_.LastCorrectionDay, 5);
      EXPECT_EQ(settings_.Correction, c.correction);
    }
  }
}

TEST_F(ApplyCorrectionTest, ARateNoSettingCouldTeachIsNotApplied) {
  settings_.Correction = kHundredthsPerDay / 2 + 1;
  Wait(2 * kMsPerDay);
  EXPECT_EQ(Start(), StartupCorrection::NotDue);
  EXPECT_TRUE(platform_.TimeSteps().empty());
}

// A clock in a time zone: its local readings are UTC moved by the zone's
// offset, which a test changes as a flight or a daylight-saving night
// would. The span between settings is the time that passed, whatever the
// zone did.
class ZonedClock final : public SystemClock {
 public:
  ZonedClock() { utc_.SetNow({1996, 3, 5, 10, 0, 0, 0}); }
  DateTime Now() override { return Local().Now(); }
  std::int64_t TimeOfDayMicroseconds() override { return Local().TimeOfDayMicroseconds(); }
  std::int64_t UtcMicroseconds() override { return utc_.WallMicroseconds(); }
  void StepTime(std::int64_t microseconds, bool,
                std::function<void(TimeStepResult)> done) override {
    utc_.Step(microseconds);
    steps.push_back(microseconds);
    answers_.push_back([done = std::move(done)] { done(TimeStepResult()); });
  }
  void QueryNetworkTime(std::function<void(NetworkTimeResult)> done) override {
    answers_.push_back([done = std::move(done)] { done(false); });
  }
  std::uint32_t TickCount() override { return utc_.TickCount(); }

  void Answer() {
    while (!answers_.empty()) {
      const auto answer = std::move(answers_.front());
      answers_.pop_front();
      answer();
    }
  }
  void SetOffsetHours(double hours) { offsetUs_ = static_cast<std::int64_t>(hours * 3.6e9); }
  void Pass(std::uint64_t milliseconds) { utc_.Move(milliseconds); }
  std::vector<std::int64_t> steps;

 private:
  FakeClock Local() const {
    FakeClock local = utc_;
    local.Step(offsetUs_);
    return local;
  }
  FakeClock utc_;
  std::int64_t offsetUs_ = 0;
  std::deque<std::function<void()>> answers_;
};

TEST(ElapsedDays, AZoneOrDaylightChangeDoesNotChangeThem) {
  struct Case {
    const char* name;
    double before;  // hours from UTC
    double after;
  };
  const Case cases[] = {
      {"a flight from UTC to Tokyo", 0, 9},   {"a flight from New York to Berlin", -5, 1},
      {"the spring night in Berlin", 1, 2},   {"the autumn night in Berlin", 2, 1},
      {"to Lord Howe's half hour", 10, 10.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZonedClock clock;
    clock.SetOffsetHours(c.before);
    Settings settings;
    LearnCorrection(settings, clock, 0, 0);
    clock.Pass(10 * kMsPerDay);
    clock.SetOffsetHours(c.after);
    // Ten days exactly, 15 s slow: the rate is 150.
    EXPECT_EQ(LearnCorrection(settings, clock, 1500, 0), Learned(" 10.00"));
    EXPECT_EQ(settings.Correction, 150);

    // Two days later, back in the first zone: 3 s, not 3 s and the
    // offset's share.
    clock.Pass(2 * kMsPerDay);
    clock.SetOffsetHours(c.before);
    ClockSteps steps(clock);
    std::optional<TimeStepResult> landed;
    EXPECT_EQ(ApplyCorrection(
                  settings, clock, steps, [] { return true; },
                  [&](const TimeStepResult& r) { landed = r; }),
              StartupCorrection::StepAsked);
    clock.Answer();
    ASSERT_TRUE(landed && *landed);
    ASSERT_EQ(clock.steps.size(), 1u);
    EXPECT_EQ(clock.steps[0], 3'000'000);
  }
}

}  // namespace
}  // namespace horalux

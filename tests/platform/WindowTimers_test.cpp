#include "platform/qt/WindowTimers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <vector>

#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

using std::chrono::milliseconds;

TEST(WindowTimersTest, WholeSecondPeriodsGoToTheNearestStepOthersRunFromNow) {
  struct Case {
    int period;
    int msIntoSecond;
    int delay;
  } cases[] = {
      {1000, 30, 1000},    // on the step
      {1000, 25, 1005},    // just before the step
      {1000, 29, 1001},    //
      {1000, 31, 999},     //
      {1000, 529, 501},    // the step half a second before is nearer
      {1000, 531, 1499},   // the one half a second after is nearer
      {1000, 0, 1030},     //
      {1000, 999, 1031},   //
      {60000, 20, 60010},  // the minimised tick
      {10000, 300, 9730},  // the screen saver's change of clock
      {980, 500, 980},     // not whole seconds: from now
      {1500, 123, 1500},  {10, 900, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowTimers::FirstDelay(milliseconds(c.period), c.msIntoSecond).count(), c.delay)
        << c.period << " ms set " << c.msIntoSecond << " ms into a second";
  }
}

TEST(WindowTimersTest, TimersOnTheSecondGoToTheNextStep) {
  constexpr int kStep = WindowTimers::kInStepMs;
  struct Case {
    const char* name;
    SecondTimerPace pace;
    int msIntoMinute;
    int delay;
  } cases[] = {
      {"OnTheStep", SecondTimerPace::EverySecond, kStep, 1000},
      {"JustBeforeIt", SecondTimerPace::EverySecond, kStep - 1, 1},
      {"JustAfterIt", SecondTimerPace::EverySecond, kStep + 1, 999},
      {"LateInTheSecond", SecondTimerPace::EverySecond, 900, 130},
      {"LaterSecondOfTheMinute", SecondTimerPace::EverySecond, 41 * 1000 + 500, 530},
      {"MinuteOnItsStep", SecondTimerPace::EveryMinute, kStep, 60000},
      {"MinuteFromItsMiddle", SecondTimerPace::EveryMinute, 30 * 1000, 30 * 1000 + kStep},
      {"MinuteJustBeforeIt", SecondTimerPace::EveryMinute, 60000 - 1, kStep + 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowTimers::UntilStep(c.pace, c.msIntoMinute).count(), c.delay) << c.name;
  }
}

TEST(WindowTimersTest, OncePerSecondTimersFireInTheTicksWakeup) {
  // The clock's tick, a timer on the second, and idle watching's one-second
  // timer share their step.
  constexpr int kTick = 100;
  constexpr int kIdle = 200;
  std::map<std::uint64_t, std::vector<int>> byWakeup;
  std::vector<int> tickMsIntoSecond;
  WindowTimers timers([&](int id) {
    byWakeup[timers.Wakeups()].push_back(id);
    if (id != kTick) return;
    const auto sinceEpoch = std::chrono::duration_cast<milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    tickMsIntoSecond.push_back(static_cast<int>(sinceEpoch.count() % 1000));
  });
  timers.SetOnSecond(kTick, SecondTimerPace::EverySecond);
  timers.Set(kIdle, milliseconds(1000));
  int idleFired = 0;
  ASSERT_TRUE(PumpUntil(
      [&] {
        idleFired = 0;
        for (const auto& [wakeup, ids] : byWakeup)
          idleFired += static_cast<int>(std::count(ids.begin(), ids.end(), kIdle));
        return idleFired >= 3;
      },
      6000));
  for (const auto& [wakeup, ids] : byWakeup) {
    if (std::count(ids.begin(), ids.end(), kIdle) == 0) continue;
    EXPECT_EQ(std::multiset<int>(ids.begin(), ids.end()), (std::multiset<int>{kTick, kIdle}))
        << "wake-up " << wakeup;
  }
  // Every tick reads the new second: none comes before the step.
  for (const int ms : tickMsIntoSecond) EXPECT_GE(ms, WindowTimers::kInStepMs);
}

TEST(WindowTimersTest, AnExpiryKilledOrSetAgainByAnEarlierHandlerIsDropped) {
  // Two timers set together are due in the same wake-up; the first one's
  // handler acts on the second before it is delivered.
  for (const bool kill : {true, false}) {
    std::vector<int> fired;
    WindowTimers* self = nullptr;
    WindowTimers timers([&](int id) {
      fired.push_back(id);
      if (id == 1 && fired.size() == 1) {
        if (kill) {
          self->Kill(2);
        } else {
          self->Set(2, milliseconds(40));
        }
      }
      if (id == 1) self->Kill(1);
    });
    self = &timers;
    timers.Set(1, milliseconds(30));
    timers.Set(2, milliseconds(30));
    PumpFor(150);
    if (kill) {
      EXPECT_EQ(fired, (std::vector<int>{1})) << "killed";
      EXPECT_FALSE(timers.IsSet(2));
    } else {
      // Its old expiry is gone; the new period brings it later.
      ASSERT_GE(fired.size(), 2u) << "set again";
      EXPECT_EQ(fired[0], 1);
      EXPECT_EQ(fired[1], 2);
      EXPECT_GT(timers.Wakeups(), 1u);
    }
  }
}

}  // namespace
}  // namespace horalux

// A PC clock that drifts at a steady rate, set twice ten days apart and
// then started once a day for thirty days, through the drift correction
// and the Set Time dialog's step. The residual error of the clock must stay
// within what the two settings allow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "framework/DateCalc.h"
#include "resources/DialogTemplates.h"
#include "shell/Settings.h"
#include "tests/support/FakeClock.h"
#include "timekeeping/DriftCorrection.h"
#include "timekeeping/SetTimeDialog.h"
#include "timekeeping/TimeService.h"

namespace horalux {
namespace {

constexpr std::int64_t kUsPerSecond = 1'000'000;
constexpr std::int64_t kUsPerDay = 86'400 * kUsPerSecond;

// The PC clock: the true time plus an offset that grows by ppm millionths
// of every microsecond that passes. Its time service makes every step.
class DriftingClock final : public SystemClock {
 public:
  explicit DriftingClock(double ppm) : ppm_(ppm) { pc_.SetNow({1996, 3, 5, 0, 0, 0, 0}); }

  DateTime Now() override { return pc_.Now(); }
  std::int64_t TimeOfDayMicroseconds() override { return pc_.TimeOfDayMicroseconds(); }
  void StepTime(std::int64_t microseconds, bool,
                std::function<void(TimeStepResult)> done) override {
    answers_.push_back([this, microseconds, done = std::move(done)] {
      Offset(static_cast<double>(microseconds));
      done(TimeStepResult());
    });
  }
  void QueryNetworkTime(std::function<void(NetworkTimeResult)> done) override {
    answers_.push_back([done = std::move(done)] { done(false); });
  }
  std::uint32_t TickCount() override { return pc_.TickCount(); }

  void Answer() {
    while (!answers_.empty()) {
      const auto answer = std::move(answers_.front());
      answers_.pop_front();
      answer();
    }
  }
  // Lets true time pass; the PC clock drifts on the way.
  void Pass(std::int64_t microseconds) {
    pc_.Move(static_cast<std::uint64_t>(microseconds / 1000));
    trueUs_ += microseconds / 1000 * 1000;
    Offset(static_cast<double>(microseconds / 1000 * 1000) * ppm_ * 1e-6);
  }
  // The PC clock's error in seconds: positive when it is ahead.
  double ErrorSeconds() const { return offsetUs_ / 1e6; }
  std::int64_t TrueMicroseconds() const { return trueUs_; }
  // The true time of day, to the microsecond.
  std::int64_t TrueTimeOfDay() const { return ((trueUs_ % kUsPerDay) + kUsPerDay) % kUsPerDay; }

 private:
  // The fake clock holds whole microseconds; the fraction is carried.
  void Offset(double microseconds) {
    offsetUs_ += microseconds;
    const auto whole = static_cast<std::int64_t>(std::floor(offsetUs_ - shownUs_));
    pc_.Step(whole);
    shownUs_ += static_cast<double>(whole);
  }

  double ppm_;
  FakeClock pc_;
  std::int64_t trueUs_ = 0;  // true time since 5 March 1996 00:00
  double offsetUs_ = 0;      // the PC clock minus the true time
  double shownUs_ = 0;       // the part of it the fake clock shows
  std::deque<std::function<void()>> answers_;
};

// The dialog as the user fills it in: the fields' texts and nothing more.
class TypedDialog final : public DialogControls {
 public:
  void SetItemText(int id, const std::string& text) override { texts_[id] = text; }
  std::string ItemText(int id, int maxChars) const override {
    const auto it = texts_.find(id);
    return it == texts_.end() ? std::string() : it->second.substr(0, maxChars);
  }
  void CheckButton(int, bool) override {}
  bool IsButtonChecked(int) const override { return false; }
  void EnableItem(int, bool) override {}
  void SetFocusItem(int) override {}
  void SelectItemText(int) override {}
  void SetTopmost() override {}
  int MessageBox(const std::string& text, const std::string&, MessageBoxStyle) override {
    ADD_FAILURE() << "unexpected message: " << text;
    return IDOK;
  }
  void End(int result) override { result_ = result; }
  int result_ = 0;

 private:
  std::map<int, std::string> texts_;
};

// The user types the true time of a coming whole second and presses OK
// entryError seconds after it (early when negative), which leaves the
// clock that much behind; then the learning. A failure is returned, for
// the caller to stop on: a fatal assertion here would leave only this
// helper.
::testing::AssertionResult SetTimeByHand(DriftingClock& clock, Settings& settings,
                                         double entryError) {
  const std::int64_t ofDay = clock.TrueTimeOfDay();
  const std::int64_t typed = (ofDay / kUsPerSecond + 2) * kUsPerSecond;
  clock.Pass(typed - ofDay + static_cast<std::int64_t>(std::llround(entryError * 1e6)));
  const std::int64_t seconds = (typed / kUsPerSecond) % 86'400;
  ClockSteps steps(clock);
  SetTimeDialog procedure(clock, steps, true);
  TypedDialog dialog;
  procedure.Setup(dialog);
  dialog.SetItemText(IDC_HOUR, std::to_string(seconds / 3600));
  dialog.SetItemText(IDC_MINUTE, std::to_string(seconds / 60 % 60));
  dialog.SetItemText(IDC_SECOND, std::to_string(seconds % 60));
  procedure.Command(dialog, IDOK, Notification::Clicked);
  clock.Answer();
  if (dialog.result_ != IDOK) {
    return ::testing::AssertionFailure() << "Set Time ended with " << dialog.result_;
  }
  LearnCorrection(settings, clock, procedure.EnteredTime(), procedure.SystemTimeAtSet());
  return ::testing::AssertionSuccess();
}

struct Worst {
  double residual = 0;        // seconds
  double shareOfBound = 0;    // residual / bound
  std::string where;          // of the largest share
  std::string whereResidual;  // of the largest residual
};

// Sets the clock twice, ten days apart, with entry errors e1 and e2, then
// starts the program once a day for thirty days at times that wander over
// the day. Checks every residual against its bound.
// A failure that makes the rest meaningless is returned, for the caller to
// stop on.
::testing::AssertionResult Simulate(double ppm, double e1, double e2, bool exact, Worst& worst) {
  DriftingClock clock(ppm);
  ClockSteps steps(clock);
  Settings settings;
  clock.Pass(9 * 3600 * kUsPerSecond + 123'456);
  if (auto set = SetTimeByHand(clock, settings, e1); !set) return set;
  clock.Pass(10 * kUsPerDay);
  if (auto set = SetTimeByHand(clock, settings, e2); !set) return set;
  if (settings.SettingsInCycle != 2) {
    return ::testing::AssertionFailure()
           << "no rate learned: SettingsInCycle " << settings.SettingsInCycle;
  }
  const std::int64_t learnedAt = clock.TrueMicroseconds();
  for (int day = 1; day <= 30; ++day) {
    // Starts wander between 7:00 and 11:00, a few minutes each day.
    const std::int64_t start = learnedAt + day * kUsPerDay - 2 * 3600 * kUsPerSecond +
                               (day * 37 % 240) * 60 * kUsPerSecond + day * 7'654'321;
    clock.Pass(start - clock.TrueMicroseconds());
    std::optional<TimeStepResult> landed;
    const StartupCorrection started = ApplyCorrection(
        settings, clock, steps, [] { return true; },
        [&landed](const TimeStepResult& r) { landed = r; });
    clock.Answer();
    if (started == StartupCorrection::StepAsked && (!landed || !*landed)) {
      return ::testing::AssertionFailure() << "the start-up step of day " << day << " did not land";
    }
    const double days = static_cast<double>(clock.TrueMicroseconds() - learnedAt) / kUsPerDay;
    // A rate in whole hundredths a day and steps in whole hundredths cost
    // up to a hundredth a day however exactly the clock was set; entry
    // errors add what the second setting missed and what the rate learned
    // from both of them missed.
    constexpr double kRounding = 0.01;
    const double bound =
        exact ? kRounding * days
              : std::abs(e2) + ((std::abs(e1) + std::abs(e2)) / 10 + kRounding) * days;
    const double residual = std::abs(clock.ErrorSeconds());
    char where[128];
    std::snprintf(where, sizeof where, "%+.1f ppm, e1 %+.2f s, e2 %+.2f s, day %d", ppm, e1, e2,
                  day);
    EXPECT_LE(residual, bound) << where;
    if (residual > worst.residual) {
      worst.residual = residual;
      worst.whereResidual = where;
    }
    if (bound > 0 && residual / bound > worst.shareOfBound) {
      worst.shareOfBound = residual / bound;
      worst.where = where;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(DriftSimulation, ExactSettingsKeepTheClockWithinAHundredthADay) {
  Worst worst;
  for (const double ppm : {-100.0, -73.3, -37.0, -5.0, -0.4, 0.0, 0.3, 12.0, 64.5, 99.9, 100.0}) {
    ASSERT_TRUE(Simulate(ppm, 0, 0, true, worst));
  }
  std::printf(
      "worst residual with exact settings: %.4f s at %s; closest to its bound: %.0f %% at %s\n",
      worst.residual, worst.whereResidual.c_str(), worst.shareOfBound * 100, worst.where.c_str());
}

TEST(DriftSimulation, EntryErrorsAreBoundedByWhatTheSettingsMissed) {
  Worst worst;
  for (const double ppm : {-100.0, -37.0, 0.0, 12.0, 100.0}) {
    for (const auto& [e1, e2] :
         {std::pair{0.5, -0.5}, std::pair{-0.5, 0.5}, std::pair{0.5, 0.5}, std::pair{-0.5, -0.5},
          std::pair{0.2, -0.3}, std::pair{0.0, 0.5}, std::pair{-0.5, 0.0}}) {
      ASSERT_TRUE(Simulate(ppm, e1, e2, false, worst));
    }
  }
  std::printf(
      "worst residual with entry errors: %.4f s at %s; closest to its bound: %.0f %% at %s\n",
      worst.residual, worst.whereResidual.c_str(), worst.shareOfBound * 100, worst.where.c_str());
}

}  // namespace
}  // namespace horalux

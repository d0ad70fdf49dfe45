#pragma once

// The timers of one window, by id, on one wake-up timer of the event loop.
//
// A clock that shows seconds must wake once a second and no more often, so
// the timers of a window share their wake-ups:
// - Timers on the second (SetOnSecond) and timers whose period is a whole
//   number of seconds run in step with the system clock: they fire at its
//   step, kInStepMs after its whole seconds. A little after, so that an
//   expiry that comes a millisecond early (the event loop's timers and the
//   system clock's reading both have that grain) still reads the new
//   second. When the system clock is set, a timer finds its step again
//   within a period.
// - A timer on the second fires at every step (every whole minute's step,
//   minute by minute), its first expiry at the next step.
// - A timer of a whole number of seconds has its first expiry within half
//   a second of its period, at the step nearest to it, later ones a period
//   apart.
// - Any other timer fires its period after it was set, and a period after
//   each expiry that was due (expiries missed while the loop was busy are
//   not made up).
// - When a timer fires, every other timer due within kShareMs fires with it
//   in the same wake-up, in the order they are due (by id when equal). The
//   timers in step share their step, so the clock's tick and the
//   once-a-second timers fire in one wake-up.
//
// Setting a timer again starts it anew with the new period; an expiry of
// the old period that has not been handled is dropped. The handler of a
// timer may set or kill any timer; a handler that runs a nested event loop
// still gets the expiries that come meanwhile, its own timer's included.

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "framework/Window.h"

namespace horalux {

class WindowTimers {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kInStepMs = 30;
  static constexpr int kShareMs = 20;

  explicit WindowTimers(std::function<void(int id)> deliver);
  WindowTimers(const WindowTimers&) = delete;
  WindowTimers& operator=(const WindowTimers&) = delete;

  // Periods of 0 are taken as 1 ms.
  void Set(int id, std::chrono::milliseconds period);
  void SetOnSecond(int id, SecondTimerPace pace);
  void Kill(int id);
  void KillAll();
  bool IsSet(int id) const { return timers_.contains(id); }

  // The wake-ups so far that fired at least one timer.
  std::uint64_t Wakeups() const { return wakeups_; }

  // The delay until the first expiry of a timer set now, msIntoSecond
  // milliseconds after a whole second of the system clock.
  static std::chrono::milliseconds FirstDelay(std::chrono::milliseconds period, int msIntoSecond);
  // The delay until the first expiry of a timer on the second set now,
  // msIntoMinute milliseconds after a whole minute of the system clock:
  // the time to the next step, 1 ms to a whole period.
  static std::chrono::milliseconds UntilStep(SecondTimerPace pace, int msIntoMinute);
  // How far, in -500..499 ms, the moment msIntoSecond past a whole second
  // lies after the step of in-step timers.
  static int OffStep(int msIntoSecond);

 private:
  struct Timer {
    std::chrono::milliseconds period{};
    Clock::time_point due;
    std::uint64_t serial = 0;
    // The system clock's span whose steps the timer keeps to: a second or
    // a minute; 0 for a timer that runs from when it was set.
    int stepSpanMs = 0;
    // A timer on the second, whose late expiries go to the next step.
    std::optional<SecondTimerPace> pace;
  };

  static bool InStep(std::chrono::milliseconds period) { return period.count() % 1000 == 0; }
  void Start(int id, Timer timer);
  void Fire();
  void Arm();
  Clock::time_point NextDue(const Timer& timer, Clock::time_point now) const;

  std::function<void(int)> deliver_;
  std::map<int, Timer> timers_;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t wakeups_ = 0;
  QTimer wake_;
};

}  // namespace horalux

#pragma once

// The timers of one window, by id, on one wake-up timer of the event loop.
//
// A clock that shows seconds must wake once a second and no more often, so
// the timers of a window share their wake-ups:
// - A timer whose period is a whole number of seconds runs in step with the
//   system clock: it fires kInStepMs after the clock's whole seconds. Its
//   first expiry comes within half a second of its period, at the step
//   nearest to it, later ones a period apart; when the system clock is
//   set, the timer finds its step again within a period.
// - Any other timer fires its period after it was set, and a period after
//   each expiry that was due (expiries missed while the loop was busy are
//   not made up).
// - When a timer fires, every other timer due within kShareMs fires with it
//   in the same wake-up, in the order they are due (by id when equal).
// The clock's own tick is set for 20 to 30 ms after the next whole second,
// so the once-a-second timers fire just after it, in the same wake-up.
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
  void Kill(int id);
  void KillAll();
  bool IsSet(int id) const { return timers_.contains(id); }

  // The wake-ups so far that fired at least one timer.
  std::uint64_t Wakeups() const { return wakeups_; }

  // The delay until the first expiry of a timer set now, msIntoSecond
  // milliseconds after a whole second of the system clock.
  static std::chrono::milliseconds FirstDelay(std::chrono::milliseconds period, int msIntoSecond);
  // How far, in -500..499 ms, the moment msIntoSecond past a whole second
  // lies after the step of in-step timers.
  static int OffStep(int msIntoSecond);

 private:
  struct Timer {
    std::chrono::milliseconds period{};
    Clock::time_point due;
    std::uint64_t serial = 0;
  };

  static bool InStep(std::chrono::milliseconds period) { return period.count() % 1000 == 0; }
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

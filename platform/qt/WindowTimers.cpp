#include "platform/qt/WindowTimers.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace horalux {
namespace {

using std::chrono::milliseconds;

int MsIntoSecondNow() {
  const auto sinceEpoch =
      std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  return static_cast<int>(((sinceEpoch.count() % 1000) + 1000) % 1000);
}

// Milliseconds since the last step of in-step timers, 0..999.
int SinceStep(int msIntoSecond) {
  return ((msIntoSecond - WindowTimers::kInStepMs) % 1000 + 1000) % 1000;
}

}  // namespace

WindowTimers::WindowTimers(std::function<void(int id)> deliver) : deliver_(std::move(deliver)) {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake_, &QTimer::timeout, [this] { Fire(); });
}

milliseconds WindowTimers::FirstDelay(milliseconds period, int msIntoSecond) {
  if (!InStep(period)) return period;
  return period - milliseconds(OffStep(msIntoSecond));
}

int WindowTimers::OffStep(int msIntoSecond) {
  const int since = SinceStep(msIntoSecond);
  return since >= 500 ? since - 1000 : since;
}

void WindowTimers::Set(int id, milliseconds period) {
  Timer& timer = timers_[id];
  timer.period = std::max(period, milliseconds(1));
  timer.due = Clock::now() + FirstDelay(timer.period, MsIntoSecondNow());
  timer.serial = nextSerial_++;
  Arm();
}

void WindowTimers::Kill(int id) {
  if (timers_.erase(id) != 0) Arm();
}

void WindowTimers::KillAll() {
  timers_.clear();
  wake_.stop();
}

WindowTimers::Clock::time_point WindowTimers::NextDue(const Timer& timer,
                                                      Clock::time_point now) const {
  Clock::time_point next = timer.due + timer.period;
  if (InStep(timer.period)) {
    // Where the system clock stood at the moment this expiry was due: off
    // the step only if the clock was set since.
    const auto dueFromNow = std::chrono::duration_cast<milliseconds>(timer.due - now);
    next -= milliseconds(OffStep(MsIntoSecondNow() + static_cast<int>(dueFromNow.count())));
  }
  if (next <= now) next = now + FirstDelay(timer.period, MsIntoSecondNow());
  return next;
}

void WindowTimers::Fire() {
  const Clock::time_point now = Clock::now();
  std::vector<std::tuple<Clock::time_point, int, std::uint64_t>> due;
  for (auto& [id, timer] : timers_) {
    if (timer.due <= now + milliseconds(kShareMs)) due.emplace_back(timer.due, id, timer.serial);
  }
  std::sort(due.begin(), due.end());
  for (const auto& [when, id, serial] : due) {
    Timer& timer = timers_[id];
    timer.due = NextDue(timer, now);
  }
  // Armed for the next expiry before any handler runs, so that a handler's
  // nested loop gets it.
  Arm();
  if (!due.empty()) ++wakeups_;
  for (const auto& [when, id, serial] : due) {
    const auto it = timers_.find(id);
    // Killed or set again by a handler before it: that expiry is gone.
    if (it == timers_.end() || it->second.serial != serial) continue;
    deliver_(id);
  }
}

void WindowTimers::Arm() {
  if (timers_.empty()) {
    wake_.stop();
    return;
  }
  Clock::time_point first = Clock::time_point::max();
  for (const auto& [id, timer] : timers_) first = std::min(first, timer.due);
  const auto delay = std::chrono::ceil<milliseconds>(first - Clock::now());
  wake_.start(std::max(delay, milliseconds(0)));
}

}  // namespace horalux

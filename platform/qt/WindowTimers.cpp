#include "platform/qt/WindowTimers.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace horalux {
namespace {

using std::chrono::milliseconds;

constexpr int kSecondMs = 1000;
constexpr int kMinuteMs = 60 * kSecondMs;

// Milliseconds since the system clock's last whole span (second, minute).
int MsIntoNow(int spanMs) {
  const auto sinceEpoch =
      std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  return static_cast<int>(((sinceEpoch.count() % spanMs) + spanMs) % spanMs);
}

int MsIntoSecondNow() { return MsIntoNow(kSecondMs); }

// Milliseconds since the last step of in-step timers, 0..spanMs - 1, at
// msIntoSpan past a whole span.
int SinceStep(int msIntoSpan, int spanMs = kSecondMs) {
  return ((msIntoSpan - WindowTimers::kInStepMs) % spanMs + spanMs) % spanMs;
}

// How far, in -spanMs/2..spanMs/2 - 1, the moment msIntoSpan past a whole
// span lies after the step.
int OffStepIn(int msIntoSpan, int spanMs) {
  const int since = SinceStep(msIntoSpan, spanMs);
  return since >= spanMs / 2 ? since - spanMs : since;
}

int SpanOf(SecondTimerPace pace) {
  return pace == SecondTimerPace::EveryMinute ? kMinuteMs : kSecondMs;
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

int WindowTimers::OffStep(int msIntoSecond) { return OffStepIn(msIntoSecond, kSecondMs); }

milliseconds WindowTimers::UntilStep(SecondTimerPace pace, int msIntoMinute) {
  const int span = SpanOf(pace);
  return milliseconds(span - SinceStep(msIntoMinute % span, span));
}

void WindowTimers::Set(int id, milliseconds period) {
  Timer timer;
  timer.period = std::max(period, milliseconds(1));
  timer.due = Clock::now() + FirstDelay(timer.period, MsIntoSecondNow());
  timer.stepSpanMs = InStep(timer.period) ? kSecondMs : 0;
  Start(id, timer);
}

void WindowTimers::SetOnSecond(int id, SecondTimerPace pace) {
  Timer timer;
  timer.period = milliseconds(SpanOf(pace));
  timer.due = Clock::now() + UntilStep(pace, MsIntoNow(kMinuteMs));
  timer.stepSpanMs = SpanOf(pace);
  timer.pace = pace;
  Start(id, timer);
}

void WindowTimers::Start(int id, Timer timer) {
  timer.serial = nextSerial_++;
  timers_[id] = timer;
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
  if (const int span = timer.stepSpanMs; span != 0) {
    // Where the system clock stood at the moment this expiry was due: off
    // the step only if the clock was set since.
    const auto dueFromNow = std::chrono::duration_cast<milliseconds>(timer.due - now);
    next -= milliseconds(OffStepIn(MsIntoNow(span) + static_cast<int>(dueFromNow.count()), span));
  }
  if (next <= now) {
    next = now + (timer.pace ? UntilStep(*timer.pace, MsIntoNow(kMinuteMs))
                             : FirstDelay(timer.period, MsIntoSecondNow()));
  }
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

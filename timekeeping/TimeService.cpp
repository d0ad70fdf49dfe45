/*
 * Moves the wall clock by relative steps, one at a time, and decides whether a reported change of
 * the clock was one of those steps. Step queues a request; SendNext measures it and passes it to
 * StepSystemClock, and the answer is recorded, compared with any jump seen meanwhile and followed
 * by the next request. ClockWasSet and the answers meet in the shared State, whose baseline is the
 * last known gap between wall clock and running count. TimeServiceText turns a failure into a
 * sentence for the user.
 */
#include "timekeeping/TimeService.h"

#include <utility>

namespace horalux {

void StepSystemClock(SystemClock& clock, std::int64_t microseconds, bool interactive,
                     std::function<void(TimeStepResult)> done) {
  // The clock is captured by reference, so it has to live until the query has been answered.
  clock.QueryNetworkTime([&clock, microseconds, interactive,
                          done = std::move(done)](NetworkTimeResult networkTime) mutable {
    if (!networkTime) {
      done(Fail(networkTime.error()));
    } else if (*networkTime) {
      done(Fail(TimeServiceError{TimeServiceError::Cause::NetworkTime, {}}));
    } else {
      clock.StepTime(microseconds, interactive, std::move(done));
    }
  });
}

std::string TimeServiceText(const TimeServiceError& error, std::string_view lead) {
  std::string text(lead);
  switch (error.cause) {
    case TimeServiceError::Cause::NoTimeService:
      return text +
             ": the system offers no way for a program to set the time (no time service "
             "answers on the system bus).";
    case TimeServiceError::Cause::NetworkTime:
      return text +
             ": network time synchronisation keeps this computer's clock right. It can be "
             "turned off in the system's date and time settings.";
    case TimeServiceError::Cause::NoAnswer:
      return text + ": the system's time service did not answer.";
    case TimeServiceError::Cause::Refused:
      break;
  }
  return text + ": " +
         (error.reason.empty() ? std::string("the system's time service refused") : error.reason) +
         ".";
}

struct ClockSteps::State {
  struct Request {
    Measure measure;
    bool interactive = false;
    std::function<void(TimeStepResult)> done;
  };
  struct Confirmed {
    std::int64_t microseconds = 0;
    std::int64_t at = 0;  // RunningMicroseconds when the answer came
  };
  std::deque<Request> waiting;
  bool sent = false;
  std::int64_t sentMicroseconds = 0;
  // Wall clock minus running count when last looked at.
  std::int64_t baseline = 0;
  // How far the wall clock moved at notices that came while a step was
  // with the service.
  std::optional<std::int64_t> jumpWhileSent;
  std::deque<Confirmed> confirmed;
};

ClockSteps::ClockSteps(SystemClock& clock) : clock_(clock), state_(std::make_shared<State>()) {
  state_->baseline = Offset();
}

ClockSteps::~ClockSteps() = default;

std::int64_t ClockSteps::Offset() {
  return clock_.UtcMicroseconds() - clock_.RunningMicroseconds();
}

bool ClockSteps::Busy() const { return state_->sent || !state_->waiting.empty(); }

void ClockSteps::Step(Measure measure, bool interactive, std::function<void(TimeStepResult)> done) {
  state_->waiting.push_back(State::Request{std::move(measure), interactive, std::move(done)});
  if (!state_->sent) SendNext();
}

void ClockSteps::SendNext() {
  while (!state_->sent && !state_->waiting.empty()) {
    State::Request request = std::move(state_->waiting.front());
    state_->waiting.pop_front();
    const std::optional<std::int64_t> microseconds = request.measure();
    if (!microseconds) continue;
    // Set before the call, so that a Step asked for from now on only joins the queue until the
    // answer clears the flag.
    state_->sent = true;
    state_->sentMicroseconds = *microseconds;
    std::weak_ptr<State> alive = state_;
    StepSystemClock(
        clock_, *microseconds, request.interactive,
        [this, alive, done = std::move(request.done)](TimeStepResult result) {
          const std::shared_ptr<State> state = alive.lock();
          if (!state) return;
          state->sent = false;
          const std::optional<std::int64_t> jump =
              std::exchange(state->jumpWhileSent, std::nullopt);
          // Recorded before the jump is judged, so that a notice that came ahead of the answer
          // finds its step. A failed step leaves no record to match.
          if (result) {
            state->confirmed.push_back({state->sentMicroseconds, clock_.RunningMicroseconds()});
          }
          if (jump) Judge(*jump);
          done(std::move(result));
          if (alive.lock()) SendNext();
        });
  }
}

void ClockSteps::ClockWasSet() {
  const std::int64_t offset = Offset();
  // Both counts advance together, so only a set clock changes the offset: moved forward by 90 s,
  // it grows by 90,000,000, and that is the jump.
  const std::int64_t jump = offset - state_->baseline;
  state_->baseline = offset;
  if (state_->sent) {
    // Several notices during one step add up: jumps of 60 s and 30 s are judged as one of 90 s.
    state_->jumpWhileSent = state_->jumpWhileSent.value_or(0) + jump;
    return;
  }
  Judge(jump);
}

void ClockSteps::Resumed() { state_->baseline = Offset(); }

void ClockSteps::Judge(std::int64_t jump) {
  const std::int64_t now = clock_.RunningMicroseconds();
  auto& confirmed = state_->confirmed;
  // Entries stand in the order of their answers, so the oldest is in front and the loop can stop
  // at the first recent one.
  while (!confirmed.empty() && now - confirmed.front().at > kOwnStepRecentUs) {
    confirmed.pop_front();
  }
  auto near = [](std::int64_t a, std::int64_t b) {
    const std::int64_t d = a - b;
    return d <= kOwnStepToleranceUs && d >= -kOwnStepToleranceUs;
  };
  for (auto it = confirmed.begin(); it != confirmed.end(); ++it) {
    // A confirmed step of 90 s matches a jump from 88 to 92 s. It is then erased, so that it
    // accounts for one notice and not for a second, equal jump.
    if (near(jump, it->microseconds)) {
      confirmed.erase(it);
      return;
    }
  }
  // A notice without a move of the wall clock against the running count
  // (a wake from sleep, a clock set to the time it had) is no step.
  if (near(jump, 0)) return;
  if (onForeign_) onForeign_();
}

}  // namespace horalux

#pragma once

// Moving the system clock through the desktop's time service, as the Set
// Time command and the start-up correction do, telling the clock's own
// steps from steps made by anyone else, and what the user is told when the
// service does not move it.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/SystemClock.h"

namespace horalux {

// Asks first whether network time synchronisation keeps the clock; when it
// does, nothing is asked of the service and the answer is NetworkTime.
// Otherwise asks for the step. done gets the outcome, later, from the
// message loop.
void StepSystemClock(SystemClock& clock, std::int64_t microseconds, bool interactive,
                     std::function<void(TimeStepResult)> done);

// A message for the user: what did not happen (lead, "The time was not
// set", say), then the reason in plain words.
std::string TimeServiceText(const TimeServiceError& error, std::string_view lead);

// A wall clock step of the clock's own is told from any other by how far
// the wall clock moved against the running count: within this of a step
// the service confirmed ...
inline constexpr std::int64_t kOwnStepToleranceUs = 2'000'000;
// ... no longer ago than this.
inline constexpr std::int64_t kOwnStepRecentUs = 5'000'000;

// The one road by which the program moves the system clock. At most one
// step is with the time service at a time: a step asked for while another
// waits for its answer is sent once that answer has come, and is measured
// only then, so that it starts from where the clock is when it leaves.
//
// It also watches the wall clock against the running count. When the
// platform says the wall clock was set, a move of more than
// kOwnStepToleranceUs that is not within that of a step of its own,
// confirmed in the last kOwnStepRecentUs, is someone else's (network time,
// the desktop's settings); the handler given to OnForeignStep hears of it.
// A notice that comes while a step of its own is with the service is
// judged once the service has answered.
class ClockSteps {
 public:
  explicit ClockSteps(SystemClock& clock);
  ~ClockSteps();
  ClockSteps(const ClockSteps&) = delete;
  ClockSteps& operator=(const ClockSteps&) = delete;

  // Called just before the step leaves: the microseconds to move the
  // clock by, or none to send nothing after all (done is then not called).
  using Measure = std::function<std::optional<std::int64_t>()>;
  // Sends the step now, or as soon as the step before it has its answer.
  void Step(Measure measure, bool interactive, std::function<void(TimeStepResult)> done);
  // A step is with the service or waiting to go.
  bool Busy() const;

  // The platform says the wall clock was set (WM_TIMECHANGE TIME_SET).
  void ClockWasSet();
  // The machine woke from sleep: the count is taken afresh, since a
  // platform whose running count stands still in sleep shows the sleep as
  // a step.
  void Resumed();
  void OnForeignStep(std::function<void()> handler) { onForeign_ = std::move(handler); }

 private:
  struct State;
  void SendNext();
  std::int64_t Offset();
  void Judge(std::int64_t jump);

  SystemClock& clock_;
  // Shared with the answers on their way, which find it gone when the
  // window went before the service answered.
  std::shared_ptr<State> state_;
  std::function<void()> onForeign_;
};

}  // namespace horalux

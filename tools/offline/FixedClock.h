#pragma once

// A system clock that stands at one moment: the time the tools set the
// hands to, whatever the machine's clock says. It is never moved.

#include "framework/SystemClock.h"

namespace horalux {

class FixedClock final : public SystemClock {
 public:
  explicit FixedClock(const DateTime& now) : now_(now) {}
  DateTime Now() override { return now_; }
  // A fixed clock is never moved: the requests are dropped unanswered.
  void StepTime(std::int64_t, bool, std::function<void(TimeStepResult)>) override {}
  void QueryNetworkTime(std::function<void(NetworkTimeResult)>) override {}
  std::uint32_t TickCount() override { return 0; }

 private:
  DateTime now_;
};

}  // namespace horalux

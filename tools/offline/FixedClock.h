#pragma once

// A system clock that stands at one moment: the time the tools set the
// hands to, whatever the machine's clock says. It never sets the time.

#include "shell/framework/SystemClock.h"

namespace horalux {

class FixedClock final : public SystemClock {
 public:
  explicit FixedClock(const DateTime& now) : now_(now) {}
  DateTime Now() override { return now_; }
  SetTimeResult SetTimeOfDay(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) override {
    return SetTimeResult{false, "a fixed clock never sets the time"};
  }
  std::uint32_t TickCount() override { return 0; }

 private:
  DateTime now_;
};

}  // namespace horalux

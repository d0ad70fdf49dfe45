#pragma once

// The system's clock: local date and time, a monotonic millisecond tick
// count, and moves of the clock through the desktop's time service. The
// program never sets the clock itself and needs no right to.

#include <ctime>

#include "framework/SystemClock.h"
#include "platform/qt/QtTimeService.h"

namespace horalux {

class QtSystemClock final : public SystemClock {
 public:
  DateTime Now() override;
  std::int64_t TimeOfDayMicroseconds() override;
  // CLOCK_REALTIME.
  std::int64_t UtcMicroseconds() override;
  // CLOCK_BOOTTIME, which counts the time asleep as well.
  std::int64_t RunningMicroseconds() override;
  void StepTime(std::int64_t microseconds, bool interactive,
                std::function<void(TimeStepResult)> done) override {
    service_.StepTime(microseconds, interactive, std::move(done));
  }
  void QueryNetworkTime(std::function<void(NetworkTimeResult)> done) override {
    service_.QueryNetworkTime(std::move(done));
  }
  // Milliseconds of CLOCK_MONOTONIC, which moves of the clock do not move.
  std::uint32_t TickCount() override;

 private:
  QtTimeService service_;
};

// The local date and time of a moment.
DateTime LocalDateTime(const timespec& moment);

// The local time of day of a moment, in microseconds.
std::int64_t LocalMicrosecondsOfDay(const timespec& moment);

}  // namespace horalux

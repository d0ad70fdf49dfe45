#pragma once

// The system's clock: local date and time with hundredths, setting the real
// time of day, and a monotonic millisecond tick count.

#include <ctime>
#include <optional>
#include <string>

#include "shell/framework/SystemClock.h"

namespace horalux {

class QtSystemClock final : public SystemClock {
 public:
  DateTime Now() override;
  // Sets CLOCK_REALTIME, which needs the right to set the system time; the
  // system's reason when it refuses.
  SetTimeResult SetTimeOfDay(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                             std::uint16_t hundredths) override;
  // Milliseconds of CLOCK_MONOTONIC, which setting the time does not move.
  std::uint32_t TickCount() override;
};

// Why a time of day cannot be set; none when every field is in range.
std::optional<std::string> CheckTimeOfDay(std::uint16_t hour, std::uint16_t minute,
                                          std::uint16_t second, std::uint16_t hundredths);

// The moment at which the local day of `today` shows the given time, or why
// there is none (the time falls into the gap of a daylight saving change).
struct MomentOrReason {
  std::optional<timespec> moment;
  std::string reason;
};
MomentOrReason LocalMomentToday(const timespec& today, std::uint16_t hour, std::uint16_t minute,
                                std::uint16_t second, std::uint16_t hundredths);

// The local date and time of a moment.
DateTime LocalDateTime(const timespec& moment);

}  // namespace horalux

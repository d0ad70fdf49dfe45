#pragma once

// The program's tick count: milliseconds of the system's monotonic clock,
// which setting the time of day does not move, as an unsigned 32-bit value
// that wraps after about 49.7 days. The platform hands the same count to
// the main window, and IDLEHOOK reports its times on it, so that the two
// can be subtracted.

#include <cstdint>
#include <ctime>

namespace horalux {

inline std::uint32_t MonotonicTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                            static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
  return static_cast<std::uint32_t>(milliseconds);
}

}  // namespace horalux

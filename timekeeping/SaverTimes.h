#pragma once

// The screen saver's part of the settings record (shell/Settings.h), which
// the Screen Saver dialog edits: the idle minutes before the clock takes
// over the screen and the seconds between the queued clocks.

#include <cstdint>

namespace horalux {

struct SaverTimes {
  std::int32_t SaverDelay = 1;        // minutes; 0 turns the screen saver off
  std::int32_t SaverChangeTime = 10;  // seconds

  friend bool operator==(const SaverTimes&, const SaverTimes&) = default;
};

}  // namespace horalux

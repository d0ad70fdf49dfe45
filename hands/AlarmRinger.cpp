#include "hands/AlarmRinger.h"

#include <algorithm>

#include "framework/Platform.h"

namespace horalux {

void AlarmRinger::Ring(Window& window, Platform& platform, std::uint32_t beeps,
                       std::uint32_t intervalMs) {
  if (beeps == 0) return;
  if (ringing_) {
    remaining_ += beeps;
    return;
  }
  ringing_ = true;
  remaining_ = beeps - 1;
  // A timer period of 0 would fire without pause; one millisecond keeps the
  // other messages flowing between the beeps.
  intervalMs_ = std::max<std::uint32_t>(intervalMs, 1);
  platform.Beep();
  timerOn_ = window.SetTimer(kTimerId, intervalMs_);
  if (!timerOn_) {
    // Without a timer the beeps cannot be spaced; the first one has sounded.
    ringing_ = false;
    remaining_ = 0;
  }
}

void AlarmRinger::OnTimer(Window& window, Platform& platform) {
  if (!ringing_) return;
  if (remaining_ > 0) {
    --remaining_;
    platform.Beep();
    return;
  }
  Stop(window);
}

void AlarmRinger::Stop(Window& window) {
  if (timerOn_) window.KillTimer(kTimerId);
  timerOn_ = false;
  ringing_ = false;
  remaining_ = 0;
}

}  // namespace horalux

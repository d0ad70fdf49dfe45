#pragma once

// The ringing of the alarm: a number of beeps, each followed by a full
// interval. It runs on a window timer of its own, so the clock goes on
// ticking, the window stays usable and can be closed while the alarm rings.
// An alarm that comes while another still rings adds its beeps to the ones
// left.

#include <cstdint>

namespace horalux {

class Platform;
class Window;

class AlarmRinger {
 public:
  // The id of the window timer that spaces the beeps.
  static constexpr int kTimerId = 400;

  // Rings `beeps` beeps `intervalMs` apart: the first at once.
  void Ring(Window& window, Platform& platform, std::uint32_t beeps, std::uint32_t intervalMs);
  // The timer expired: the next beep, or the end once the interval after
  // the last beep has passed.
  void OnTimer(Window& window, Platform& platform);
  // Ends the ringing at once (the window is going).
  void Stop(Window& window);

  bool Ringing() const { return ringing_; }
  // Beeps still to sound.
  std::uint64_t Remaining() const { return remaining_; }

 private:
  bool ringing_ = false;
  bool timerOn_ = false;
  std::uint64_t remaining_ = 0;
  std::uint32_t intervalMs_ = 0;
};

}  // namespace horalux

// The clock's tick: ClockDesign::Tick, the motion of the hands and the
// caption's flashing. The main window calls it once a second (once a minute
// while it is minimised).

#include <cstdint>

#include "design/ClockDesign.h"
#include "framework/DialGeometry.h"
#include "framework/SystemClock.h"
#include "framework/Window.h"

namespace horalux {

namespace {

// Moves a hand and repaints at once the area it left and the one it takes:
// the paint erases the area, redraws the face in it and draws every hand.
void Move(Window& window, ClockHand& hand, int position) {
  hand.SetPosition(position);
  window.InvalidateRect(hand.InvalidRect(), true);
  window.UpdateWindow();
}

}  // namespace

void ClockDesign::Tick(Window& window, const TickSettings& settings, const DateTime& now) {
  previousSecond_ = currentSecond_;
  previousMinute_ = currentMinute_;
  previousHour_ = currentHour_;

  currentMinute_ = static_cast<std::int16_t>(now.minute);
  currentSecond_ = static_cast<std::int16_t>(now.second);
  currentHour_ = static_cast<std::int16_t>(HourPosition(now.hour, now.minute));

  // The second hand is set and repainted on every tick, moved or not, but
  // a minimised clock shows none.
  if (settings.secondHand && !window.IsIconic()) Move(window, secondHand_, currentSecond_);
  if (currentMinute_ != previousMinute_) Move(window, minuteHand_, currentMinute_);
  if (currentHour_ != previousHour_) Move(window, hourHand_, currentHour_);

  if (settings.alarmFlashing) window.FlashWindow(true);
}

}  // namespace horalux

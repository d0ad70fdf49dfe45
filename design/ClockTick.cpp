// The clock's tick: ClockDesign::Tick, with the motion of the hands and the
// alarm test. The main window calls it once a second (once a minute while
// it is minimised) and rings the alarm itself when Tick says so.

#include <cstdint>

#include "design/ClockDesign.h"
#include "framework/DateCalc.h"
#include "framework/DialGeometry.h"
#include "framework/SystemClock.h"
#include "framework/Window.h"
#include "hands/Alarm.h"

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

int ClockDesign::Tick(Window& window, const TickSettings& settings, bool& alarmFlashing,
                      const DateTime& now, std::int64_t previousTickSeconds) {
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

  // Before the alarm test, so that the tick that rings does not flash yet.
  if (alarmFlashing) window.FlashWindow(true);

  // Every alarm second since the tick before rings, not only the second
  // this tick happens to read: a late or a minimised tick still rings.
  const AlarmSeconds seconds = AlarmSecondsOfTick(previousTickSeconds, LocalSeconds(now));
  const int alarms = AlarmTimesBetween(settings.alarm, seconds.from, seconds.to);
  if (!settings.alarm.on || alarms <= 0) return 0;
  alarmFlashing = true;
  return alarms;
}

}  // namespace horalux

// Where the alarm starts to ring: the beeps, and a note on the desktop that
// tells a user away from the clock that it rang, with a button that stops
// the beeps and the flashing caption.

#include <cstdio>
#include <memory>

#include "shell/ClockWindow.h"

namespace horalux {

namespace {

// The alarm time as the user set it, in the form the Set Alarm dialog shows.
std::string AlarmTimeText(const Settings& settings) {
  char text[32];
  const int hour = settings.AlarmHour;
  if (settings.Use24Hour) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, static_cast<int>(settings.AlarmMinute),
                  static_cast<int>(settings.AlarmSecond));
  } else {
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(text, sizeof text, "%d:%02d:%02d %s", h12, static_cast<int>(settings.AlarmMinute),
                  static_cast<int>(settings.AlarmSecond), settings.AlarmAM ? "AM" : "PM");
  }
  return text;
}

}  // namespace

void ClockWindow::RingAlarm() {
  // An alarm that comes while another still rings only adds its beeps; the
  // note of the first one is still on the desktop.
  const bool alreadyRinging = ringer_.Ringing();
  ringer_.Ring(*window_, platform_, settings_.AlarmBeepCount(), settings_.AlarmIntervalMs());
  if (alreadyRinging) return;
  DesktopNotification note;
  note.summary = Title(IDS_TITLE);
  note.body = "The alarm set for " + AlarmTimeText(settings_) + " rang.";
  note.actions.push_back({kStopAlarmAction, "Stop"});
  // The note may be answered after the window has gone; the token says
  // whether it is still there.
  std::weak_ptr<bool> alive = alive_;
  // Without a notification service nothing is shown and nothing else
  // changes: the caption flashes and the beeps sound as they always have.
  platform_.Notify(
      note, [](bool) {},
      [this, alive](const std::string& key) {
        if (key == kStopAlarmAction && !alive.expired()) StopAlarm();
      });
}

void ClockWindow::StopAlarm() {
  if (destroyed_ || window_ == nullptr) return;
  ringer_.Stop(*window_);
  if (settings_.AlarmFlashing) {
    settings_.AlarmFlashing = false;
    // As the mouse over the window does: the caption ends in its normal look.
    if (window_->FlashWindow(true)) window_->FlashWindow(true);
  }
}

}  // namespace horalux

// The clock following moves of the wall clock: a step by anyone, a wake
// from sleep, a new time zone. The hands, the minimised caption and the
// icon show the new time at once, and the alarm rings once for each time it
// falls due (hands/AlarmSchedule.h gives the rules).

#include <cstdio>
#include <cstdlib>

#include "design/ClockDesign.h"
#include "resources/StringTable.h"
#include "shell/ClockWindow.h"

namespace horalux {

namespace {

// More than the tick count and the wall clock drift apart in a tick, less
// than any step worth following.
constexpr std::int64_t kJumpMs = 2000;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

}  // namespace

std::int64_t ClockWindow::NowSeconds() { return FloorDiv(platform_.UtcMicroseconds(), 1'000'000); }

void ClockWindow::TakeClockLook() {
  lookWallMs_ = FloorDiv(platform_.UtcMicroseconds(), 1000);
  lookTick_ = platform_.TickCount();
}

bool ClockWindow::WallClockJumped() {
  const std::int64_t wasWall = lookWallMs_;
  const std::uint32_t wasTick = lookTick_;
  TakeClockLook();
  const std::int64_t expected = wasWall + static_cast<std::int64_t>(lookTick_ - wasTick);
  return std::llabs(lookWallMs_ - expected) > kJumpMs;
}

void ClockWindow::ShowTimeNow() {
  if (design_) {
    // A look at the clock, not a tick: it does not flash the caption.
    design_->Tick(*window_, TickSettings{settings_.SecondHand, false}, platform_.Now());
  }
  if (window_->IsIconic()) {
    UpdateIconCaption();
    window_->UpdateIcon();
  }
  ArmTickTimer();
}

void ClockWindow::UpdateIconCaption() {
  std::string text = IconDateText();
  if (text == iconCaption_) return;
  iconCaption_ = std::move(text);
  window_->SetCaption(iconCaption_);
}

void ClockWindow::CatchUpAlarm(std::optional<TimeChange> cause) {
  const AlarmTime alarm = AlarmTimeOf(settings_);
  const std::int64_t now = NowSeconds();
  const AlarmSchedule::Outcome due = alarm_.Check(alarm, now);
  if (due.rings > 0) Ring(due.rings);
  if (due.missed) ReportMissedAlarm(*due.missed, cause == TIME_RESUMED);
  if (!cause) return;
  // After a move the next due time is worked out afresh, from the second
  // before now so that a clock set onto the alarm second rings on it.
  alarm_.Recompute(alarm, now - 1, false);
  const AlarmSchedule::Outcome onNow = alarm_.Check(alarm, now);
  if (onNow.rings > 0) Ring(onNow.rings);
}

void ClockWindow::Ring(int times) {
  settings_.AlarmFlashing = true;
  for (int i = 0; i < times; ++i) RingAlarm();
}

void ClockWindow::AlarmSettingsChanged() {
  alarm_.Recompute(AlarmTimeOf(settings_), NowSeconds(), true);
  if (window_ != nullptr) ArmTickTimer();
}

// Only a minimised clock needs the shot: the tick of a clock on show comes
// just after each second and rings on it.
void ClockWindow::ArmAlarmTimer() {
  const std::optional<AlarmDue>& due = alarm_.Due();
  if (due && window_->IsIconic()) {
    // The minimised clock's tick comes at the next whole minute.
    const std::int64_t now = NowSeconds();
    const std::int64_t nextTick = now + (60 - platform_.Now().second);
    if (due->moment >= now && due->moment < nextTick) {
      if (!alarmTimerOn_) {
        alarmTimerOn_ = window_->SetSecondTimer(kAlarmTimer, SecondTimerPace::EverySecond);
      }
      return;
    }
  }
  if (alarmTimerOn_) window_->KillTimer(kAlarmTimer);
  alarmTimerOn_ = false;
}

void ClockWindow::ReportMissedAlarm(std::int64_t local, bool asleep) {
  const std::int64_t second = local - FloorDiv(local, 86400) * 86400;
  char time[16];
  if (second % 60 != 0) {
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
  } else {
    std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60));
  }
  const std::string text =
      std::string("Alarm ") + time +
      (asleep ? " missed while the computer was asleep" : " missed when the clock was set forward");
  // The desktop's notification service tells the user away from the clock;
  // without one, the caption flashes as after a ring and a box says why.
  std::weak_ptr<char> alive = lifetime_;
  platform_.Notify(
      DesktopNotification{text, "", {}},
      [this, alive, text](bool shown) {
        if (shown || alive.expired() || destroyed_ || window_ == nullptr) return;
        settings_.AlarmFlashing = true;
        platform_.MessageBox(window_, text, LoadString(IDS_CAPTION_WARNING, kMessageLimit),
                             MessageBoxStyle::IconExclamation);
      },
      [](const std::string&) {});
}

}  // namespace horalux

// The settings on their way to horal.dat while the clock runs. A change
// (a menu command, a dialog, a move or a resize of the window) is written
// about a second after it, with whatever else changed meanwhile, in one
// all-or-nothing write; the exit writes the record once more.

#include "shell/ClockWindow.h"
#include "shell/WindowPlacement.h"

namespace horalux {

namespace {

// How long after a change the record is written. A whole second, so that
// the platform serves it with the tick's wake-up instead of one of its own;
// a change is on the disk within two seconds.
constexpr unsigned kSaveDelayMs = 1000;

Rect PlaceOf(const Settings& s) {
  return Rect{s.WindowX, s.WindowY, s.WindowX + s.WindowWidth, s.WindowY + s.WindowHeight};
}

}  // namespace

Settings ClockWindow::RecordToKeep() const {
  Settings record = settings_;
  if (saverActive_) {
    // The user's own window, not the full screen of the mode; WasMinimized
    // says what the window was when the mode began.
    record.WindowX = static_cast<std::int16_t>(savedRect_.left);
    record.WindowY = static_cast<std::int16_t>(savedRect_.top);
    record.WindowWidth = static_cast<std::int16_t>(savedRect_.Width());
    record.WindowHeight = static_cast<std::int16_t>(savedRect_.Height());
  } else if (window_ != nullptr) {
    record.WasMinimized = window_->IsIconic();
  }
  // A window system that reports a broken rectangle (a screen of one pixel
  // gave a negative height) must not leave the next start a window that
  // cannot be seen.
  const Rect place = SavedPlace(PlaceOf(record), PlaceOf(DecodeSettings(lastWritten_)),
                                platform_.ScreenRects(), record.WasMinimized ? 1 : kSmallestWindow);
  record.WindowX = static_cast<std::int16_t>(place.left);
  record.WindowY = static_cast<std::int16_t>(place.top);
  record.WindowWidth = static_cast<std::int16_t>(place.Width());
  record.WindowHeight = static_cast<std::int16_t>(place.Height());
  return record;
}

bool ClockWindow::SaveSettingsNow() {
  if (saveTimerOn_ && window_ != nullptr) window_->KillTimer(kSaveTimer);
  saveTimerOn_ = false;
  const Settings record = RecordToKeep();
  lastTried_ = EncodeSettings(record);
  if (auto saved = SaveSettings(record); !saved) {
    // A folder that stays read-only would otherwise ask at every change.
    if (saved.error().Message() != lastSaveFailure_) {
      lastSaveFailure_ = saved.error().Message();
      ReportSettingsSaveFailure(platform_, nullptr, saved.error());
    }
    return false;
  }
  lastSaveFailure_.clear();
  lastWritten_ = lastTried_;
  return true;
}

void ClockWindow::SaveSoonIfChanged() {
  if (destroyed_ || window_ == nullptr || saveTimerOn_) return;
  if (EncodeSettings(RecordToKeep()) == lastTried_) return;
  saveTimerOn_ = window_->SetTimer(kSaveTimer, kSaveDelayMs);
  // Without a timer the change is written at once rather than at exit.
  if (!saveTimerOn_) SaveSettingsNow();
}

void ClockWindow::OnSaveTimer() {
  window_->KillTimer(kSaveTimer);
  saveTimerOn_ = false;
  if (EncodeSettings(RecordToKeep()) != lastWritten_) SaveSettingsNow();
}

}  // namespace horalux

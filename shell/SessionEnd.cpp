// The desktop session about to end. The session manager asks before a
// logout, which the user may still cancel, and at checkpoints: the clock
// saves its settings as they stand and runs on. Should the session end,
// the window's destruction saves them once more, as at every exit.

#include "shell/ClockWindow.h"

namespace horalux {

std::intptr_t ClockWindow::OnQueryEndSession() {
  Settings now = settings_;
  if (saverActive_) {
    // As closing does: the window from before screen-saver mode, not the
    // full screen.
    now.WindowX = static_cast<std::int16_t>(savedRect_.left);
    now.WindowY = static_cast<std::int16_t>(savedRect_.top);
    now.WindowWidth = static_cast<std::int16_t>(savedRect_.Width());
    now.WindowHeight = static_cast<std::int16_t>(savedRect_.Height());
  } else {
    now.WasMinimized = window_->IsIconic();
  }
  if (auto saved = SaveSettings(now); !saved) {
    ReportSettingsSaveFailure(platform_, nullptr, saved.error());
  }
  return 1;
}

}  // namespace horalux

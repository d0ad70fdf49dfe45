// Screen-saver mode of the main window. This build of the clock does not
// become a screen saver yet: the idle check finds nothing to do, and there
// is never a screen-saver mode to leave.

#include "shell/ClockWindow.h"

namespace horalux {

void ClockWindow::CheckIdle() {}

void ClockWindow::LeaveSaverMode() {
  if (!saverActive_) return;
}

}  // namespace horalux

// The watch on the user's input: IDLEHOOK's three exports, which the
// program binds when it is loaded. The library reports its times on the
// tick count that QtSystemClock gives the program. And what keeps the
// screen saver off, from QtSaverGuard.

#include "idlehook/IdleHook.h"
#include "platform/qt/QtPlatform.h"

namespace horalux {

void QtPlatform::InstallIdleWatch() {
  // IDLEHOOK opens a display connection of its own and asks the server
  // about it, which would stand between the start and the first frame; the
  // watch starts once the message loop has shown the window, unless the
  // program asks for the user's last input before that.
  if (!loopRunning_) {
    idleWatchWaiting_ = true;
    return;
  }
  INSTALLHOOK();
}

void QtPlatform::InstallWaitingIdleWatch() {
  if (!idleWatchWaiting_) return;
  idleWatchWaiting_ = false;
  INSTALLHOOK();
}

std::uint32_t QtPlatform::LastInputTick() {
  InstallWaitingIdleWatch();
  return GETLASTEVENTTIME();
}

void QtPlatform::RemoveIdleWatch() {
  idleWatchWaiting_ = false;
  REMOVEHOOK();
}

SaverHold QtPlatform::ScreenSaverHold() {
  if (!saverGuard_) saverGuard_ = std::make_unique<QtSaverGuard>();
  return saverGuard_->Hold(mainWindow_ ? mainWindow_->Widget() : nullptr);
}

}  // namespace horalux

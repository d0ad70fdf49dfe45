// The watch on the user's input: IDLEHOOK's three exports, which the
// program binds when it is loaded. The library reports its times on the
// tick count that QtSystemClock gives the program. And what keeps the
// screen saver off, from QtSaverGuard.

#include "idlehook/IdleHook.h"
#include "platform/qt/QtPlatform.h"

namespace horalux {

void QtPlatform::InstallIdleWatch() { INSTALLHOOK(); }

std::uint32_t QtPlatform::LastInputTick() { return GETLASTEVENTTIME(); }

void QtPlatform::RemoveIdleWatch() { REMOVEHOOK(); }

SaverHold QtPlatform::ScreenSaverHold() {
  if (!saverGuard_) saverGuard_ = std::make_unique<QtSaverGuard>();
  return saverGuard_->Hold(mainWindow_ ? mainWindow_->Widget() : nullptr);
}

}  // namespace horalux

// The watch on the user's input: IDLEHOOK's three exports, which the
// program binds when it is loaded. The library reports its times on the
// tick count that QtSystemClock gives the program.

#include "idlehook/IdleHook.h"
#include "platform/qt/QtPlatform.h"

namespace horalux {

void QtPlatform::InstallIdleWatch() { INSTALLHOOK(); }

std::uint32_t QtPlatform::LastInputTick() { return GETLASTEVENTTIME(); }

void QtPlatform::RemoveIdleWatch() { REMOVEHOOK(); }

}  // namespace horalux

#include "idlehook/IdleHook.h"

// This build of the library does not watch input yet: it reports no input
// event at all, and installing and removing the watch do nothing. The screen
// saver that reads it is not part of this build either.

extern "C" {

std::uint32_t GETLASTEVENTTIME() { return 0; }

void INSTALLHOOK() {}

void REMOVEHOOK() {}
}

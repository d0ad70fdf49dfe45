// A core source that calls the idle library itself instead of going
// through the platform interface.
#include "idlehook/IdleHook.h"

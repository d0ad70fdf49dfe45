// The idle library includes only itself, and X11, which is no core.
#include "idlehook/IdleHook.h"

#include <X11/Xlib.h>

// The platform reaches up to a tool.
#include "idlehook/IdleHook.h"
#include "shell/ClockWindow.h"
#include "tools/render/Render.h"

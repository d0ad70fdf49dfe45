// The platform may use Qt, the shell and the idle library.
#include <QWidget>

#include "idlehook/IdleHook.h"
#include "shell/ClockWindow.h"

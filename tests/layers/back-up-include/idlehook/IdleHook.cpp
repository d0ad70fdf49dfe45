// The idle library reaches into the program.
#include "idlehook/IdleHook.h"

#include "framework/Rect.h"

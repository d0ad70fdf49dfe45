// The shell reaches up to the platform.
#include "design/ClockDesign.h"
#include "platform/qt/QtWindow.h"

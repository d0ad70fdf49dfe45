// A tool stands on top and may include the platform.
#include "design/ClockDesign.h"
#include "platform/qt/QtWindow.h"

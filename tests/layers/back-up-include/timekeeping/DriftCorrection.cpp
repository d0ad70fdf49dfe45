// The timekeeping reaches up to the shell's settings record.
#include "timekeeping/DriftCorrection.h"

#include "resources/StringTable.h"
#include "shell/Settings.h"

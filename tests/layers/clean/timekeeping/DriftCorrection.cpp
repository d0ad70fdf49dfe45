// The timekeeping reaches down to the resources and the alarm's fields.
#include "hands/AlarmFields.h"
#include "resources/StringTable.h"
#include "timekeeping/DriftRecord.h"

#pragma once
// The shell holds the parts of the record that the layers below it own.
#include "hands/AlarmFields.h"
#include "timekeeping/DriftRecord.h"

#pragma once
// A hand reaches up to the design.
#include "design/ClockDesign.h"
#include "framework/Real6.h"

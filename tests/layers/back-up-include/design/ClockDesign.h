#pragma once
// The design reaches up to the shell, written with angle brackets.
#include <shell/ClockWindow.h>

#include "hands/ClockHand.h"

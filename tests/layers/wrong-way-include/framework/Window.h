#pragma once
// A framework header that reaches up into the program: the layer check must
// refuse it and name this file and its include.
#include "framework/Rect.h"
#include "shell/Settings.h"

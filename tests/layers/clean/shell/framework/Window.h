#pragma once
#include <string>

#include "shell/framework/Rect.h"

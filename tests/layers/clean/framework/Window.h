#pragma once
#include <string>

#include "framework/Rect.h"

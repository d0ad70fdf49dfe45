#pragma once
// A hand stands on the ground floor.
#include "framework/Real6.h"

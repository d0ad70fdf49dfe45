#pragma once
// The ground floor reaches up to the resources.
#include "resources/StringTable.h"

#include "design/Face.h"

#include "framework/Window.h"

#include "design/Face.h"

#include "shell/framework/Window.h"

// Must not compile: the planner cannot see window/window_model.h.
#include "window/window_model.h"

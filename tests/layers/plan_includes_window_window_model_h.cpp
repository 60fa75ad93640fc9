// Must not compile: the plan layer cannot see window/window_model.h.
#include "window/window_model.h"

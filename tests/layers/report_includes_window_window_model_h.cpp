// Must not compile: the report layer cannot see window/window_model.h.
#include "window/window_model.h"

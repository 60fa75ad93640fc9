// Must not compile: the command-line layer cannot see window/window_model.h.
#include "window/window_model.h"

// Must not compile: the cidr layer cannot see window/window_model.h.
#include "window/window_model.h"

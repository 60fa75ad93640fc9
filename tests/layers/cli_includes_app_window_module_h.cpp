// Must not compile: the cli layer cannot see app/window_module.h.
#include "app/window_module.h"

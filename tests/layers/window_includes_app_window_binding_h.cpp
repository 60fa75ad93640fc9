// Must not compile: the window layer cannot see app/window_binding.h.
#include "app/window_binding.h"

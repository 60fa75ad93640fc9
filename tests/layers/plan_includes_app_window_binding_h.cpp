// Must not compile: the plan layer cannot see app/window_binding.h.
#include "app/window_binding.h"

// Must not compile: the tools layer cannot see app/window_binding.h.
#include "app/window_binding.h"

// Must not compile: the command-line layer cannot see app/window_binding.h.
#include "app/window_binding.h"

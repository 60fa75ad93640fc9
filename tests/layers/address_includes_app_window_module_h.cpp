// Must not compile: the address layer cannot see app/window_module.h.
#include "app/window_module.h"

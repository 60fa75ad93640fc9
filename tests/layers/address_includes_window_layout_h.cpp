// Must not compile: the address layer cannot see window/layout.h.
#include "window/layout.h"

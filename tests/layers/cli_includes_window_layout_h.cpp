// Must not compile: the command-line layer cannot see window/layout.h.
#include "window/layout.h"

// Must not compile: the report layer cannot see window/layout.h.
#include "window/layout.h"

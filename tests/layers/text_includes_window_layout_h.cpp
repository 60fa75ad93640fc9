// Must not compile: the text layer cannot see window/layout.h.
#include "window/layout.h"

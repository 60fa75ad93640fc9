// Must not compile: the window layer cannot see cli/modes.h.
#include "cli/modes.h"

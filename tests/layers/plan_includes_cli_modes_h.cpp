// Must not compile: the plan layer cannot see cli/modes.h.
#include "cli/modes.h"

// Must not compile: the planner cannot see cli/modes.h.
#include "cli/modes.h"

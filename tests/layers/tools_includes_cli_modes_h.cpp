// Must not compile: the tools layer cannot see cli/modes.h.
#include "cli/modes.h"

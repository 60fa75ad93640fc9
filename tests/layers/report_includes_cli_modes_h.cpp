// Must not compile: the report layer cannot see cli/modes.h.
#include "cli/modes.h"

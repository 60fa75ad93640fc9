// Must not compile: the cidr layer cannot see cli/modes.h.
#include "cli/modes.h"

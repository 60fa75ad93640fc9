// Must not compile: the text layer cannot see cidr/block.h.
#include "cidr/block.h"

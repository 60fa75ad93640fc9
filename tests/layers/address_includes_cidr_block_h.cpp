// Must not compile: the address layer cannot see cidr/block.h.
#include "cidr/block.h"

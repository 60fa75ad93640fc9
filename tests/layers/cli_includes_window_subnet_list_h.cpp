// Must not compile: the command-line layer cannot see window/subnet_list.h.
#include "window/subnet_list.h"

// Must not compile: the command-line layer cannot see program/window_launch.h.
#include "program/window_launch.h"

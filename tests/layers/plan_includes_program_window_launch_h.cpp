// Must not compile: the plan layer cannot see program/window_launch.h.
#include "program/window_launch.h"

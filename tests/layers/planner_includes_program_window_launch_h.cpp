// Must not compile: the planner cannot see program/window_launch.h.
#include "program/window_launch.h"

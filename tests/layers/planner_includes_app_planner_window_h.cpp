// Must not compile: the planner cannot see app/planner_window.h.
#include "app/planner_window.h"

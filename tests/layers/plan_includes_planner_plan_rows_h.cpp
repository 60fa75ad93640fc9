// Must not compile: the plan layer cannot see the planner window's planner/plan_rows.h.
#include "planner/plan_rows.h"

// Must not compile: the command-line layer cannot see planner/plan_rows.h.
#include "planner/plan_rows.h"

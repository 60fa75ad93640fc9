// Must compile: the planner sees the plan, the report, CIDR and text layers.
#include "cidr/block.h"
#include "plan/history.h"
#include "planner/plan_rows.h"
#include "report/results.h"
#include "text/table.h"

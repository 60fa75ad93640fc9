// Must compile: the plan layer sees the CIDR, report and text layers.
#include "cidr/block.h"
#include "plan/history.h"
#include "report/results.h"
#include "text/utf8.h"

// Must compile: the command line sees the layers below it, the window's apart.
#include "cidr/block.h"
#include "cli/modes.h"
#include "plan/plan_file.h"
#include "report/results.h"
#include "text/utf8.h"

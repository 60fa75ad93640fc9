// Must compile: the report sees the layers below it.
#include "cidr/block.h"
#include "report/results.h"
#include "text/table.h"

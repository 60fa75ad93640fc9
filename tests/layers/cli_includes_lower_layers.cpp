// Must compile: the command-line layer sees the layers below it.
#include "address/utf8.h"
#include "cidr/block.h"
#include "cli/modes.h"
#include "window/results_report.h"

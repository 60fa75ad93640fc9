// Must not compile: the cidr layer cannot see report/results.h.
#include "report/results.h"

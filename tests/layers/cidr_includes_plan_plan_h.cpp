// Must not compile: the cidr layer cannot see plan/plan.h.
#include "plan/plan.h"

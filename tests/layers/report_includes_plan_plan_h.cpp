// Must not compile: the report layer cannot see plan/plan.h.
#include "plan/plan.h"

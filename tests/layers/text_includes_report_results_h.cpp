// Must not compile: the text layer cannot see report/results.h.
#include "report/results.h"

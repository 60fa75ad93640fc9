// Must not compile: the plan layer cannot see tools/drive_script.h.
#include "tools/drive_script.h"

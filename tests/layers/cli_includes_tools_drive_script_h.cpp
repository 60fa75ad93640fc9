// Must not compile: the cli layer cannot see tools/drive_script.h.
#include "tools/drive_script.h"

// Must not compile: the window layer cannot see tools/drive_script.h.
#include "tools/drive_script.h"

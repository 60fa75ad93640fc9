// Must not compile: the window layer cannot see tools/drive_line.h.
#include "tools/drive_line.h"

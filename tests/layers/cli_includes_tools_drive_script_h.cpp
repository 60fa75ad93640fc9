// Must not compile: the command-line layer cannot see tools/drive_script.h.
#include "tools/drive_script.h"

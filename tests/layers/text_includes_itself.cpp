// Must compile: the text layer sees itself.
#include "text/table.h"
#include "text/utf8.h"

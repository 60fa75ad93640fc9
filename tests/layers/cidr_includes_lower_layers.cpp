// Must compile: the cidr layer sees the text layer and itself.
#include "cidr/block.h"
#include "text/utf8.h"

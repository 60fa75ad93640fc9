// Must compile: the address layer sees itself.
#include "address/utf8.h"

// Must compile: the window layer sees the layers below it.
#include "address/utf8.h"
#include "cidr/block.h"
#include "window/window_model.h"

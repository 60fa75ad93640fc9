// Must compile: the window layer sees the layers below it and the identity.
#include "cidr/block.h"
#include "identity/identity.h"
#include "report/results.h"
#include "text/utf8.h"
#include "window/window_model.h"

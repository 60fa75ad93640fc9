// Must not compile: the text layer cannot see identity/identity.h.
#include "identity/identity.h"

// A window model started as the program starts it, for tests and benchmarks that begin at the first screen.
// A test that must watch the start itself sets its observer on a plain WindowModel before starting it.
#pragma once

#include "window/window_model.h"

namespace kestrin::testing {

struct StartedWindow : WindowModel {
    StartedWindow() { start(); }
};

} // namespace kestrin::testing

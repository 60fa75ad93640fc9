// The window as a program of its own, kestrin-window, which links Qt and the shared C++ runtime: the front
// program kestrin links neither (it carries its own copy of the C++ runtime), so that a command-line run
// starts like any small C tool. When the window is asked for, the front replaces itself with the window
// program (exec), with the same arguments, so that no process ever holds two C++ runtimes.
#pragma once

#include "cli/request.h"

namespace kestrin {

// Execs kestrin-window, found beside the program, with `argv` as it came, for the calculator or the planner;
// returns only when that fails, with the status to end with, having said why in one line. Where no window
// can open (no display named and no Qt platform chosen, `platform_named` telling whether -platform was
// given), says so instead, and that --print needs none.
[[nodiscard]] int open_window(char** argv, bool platform_named);

} // namespace kestrin

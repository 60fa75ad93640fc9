// The window as a module of its own (kestrin-window.so), loaded by the program only when the window is to
// open. The module links Qt; the program that loads it does not, so that its command-line runs never pay
// for Qt. The two meet through one C function, with plain C arguments.
#pragma once

#include <optional>
#include <string>

namespace kestrin {

// The module's entry point: runs the window to its end and gives the exit status. `argc` and `argv` are
// the program's own, for Qt's options; `start_address` is an address already checked, or null.
using WindowMain = int(int* argc, char** argv, const char* start_address);
inline constexpr const char* window_main_symbol = "kestrin_window_main";

// Loads the module from beside the program (window_module_path) and runs the window; when the module cannot
// be loaded, says why on standard error and gives status 1.
int open_window(int& argc, char** argv, const std::optional<std::string>& start_address);

} // namespace kestrin

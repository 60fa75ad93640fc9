// Runs what a command line asks for, other than the window: writes the answers to `out`, refusals and
// bad input lines to `errors`, reads "-" from `input`, and gives the exit status (0 all answered; 1 an
// input line or a plan failed, or the answers could not be written; 2 a bad command line). Touches no
// process state, so the tests and the fuzzer call it as the program does.
#pragma once

#include "cli/command_line.h"
#include "cli/streams.h"

namespace kestrin::cli {

[[nodiscard]] int run(const CommandLine& command_line, LineReader& input, Output& out, Output& errors);

} // namespace kestrin::cli

// Runs what a request asks for, other than the window: writes the answers to `out` through one printer,
// refusals and bad input lines to `errors`, reads "-" from `input`, and gives the exit status. Touches no
// process state, so the tests and the fuzzer call it as the program does.
#pragma once

#include "cli/exit_status.h"
#include "cli/request.h"
#include "cli/streams.h"

namespace kestrin::cli {

[[nodiscard]] ExitStatus run(const Request& request, LineReader& input, Output& out, Output& errors);

} // namespace kestrin::cli

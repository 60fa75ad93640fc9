// Judges one command-line run by properties that hold whatever the arguments and the input were: a
// status of 0, 1 or 2 that says what happened, a refusal as its one line, the lines of standard input taken
// or refused as each mode's forms say, JSON lines that parse, every address written in its one form (RFC 5952
// for IPv6), and answers that agree with plain 32-bit and 128-bit arithmetic (results of --print for either
// family, split rows that tile the network, host plans disjoint and inside with the free rest exact, ranges,
// summaries and exclusions covering exactly what they must with the fewest blocks, overlaps as a slow
// search over every pair finds them). Runs nothing itself.
#pragma once

#include "cli/request.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrin::fuzz {

struct CommandLineRun {
    const cli::Request& request;
    std::string_view input; // standard input as given
    int status;
    std::string_view out; // as written, possibly cut short where the reader went away
    bool out_cut_short;
    std::string_view errors;
};

// The first property the run breaks, or nothing.
[[nodiscard]] std::optional<std::string> first_violation(const CommandLineRun& run);

} // namespace kestrin::fuzz

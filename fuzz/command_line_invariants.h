// Judges one command-line run by properties that hold whatever the arguments and the input were: a
// status of 0, 1 or 2 that says what happened, a refusal as its one line, JSON lines that parse, and
// printed results that agree with plain 32-bit arithmetic (results of --print, split rows that tile the
// network, host plans disjoint and inside with the free rest exact, ranges and summaries covering exactly
// what they must with the fewest blocks). Runs nothing itself.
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

// Judges one command-line run by properties that hold whatever the arguments and the input were: a
// status of 0, 1 or 2 that says what happened, a refusal as its one line, no option given twice but
// --exclude, whose blocks all count, the lines of standard input taken or refused as each mode's forms say, a
// read error reported in its one line after what was answered, JSON lines that parse, CSV records that say
// field by field what the JSON says, every address written in its one form (RFC 5952 for IPv6), and answers
// that agree with plain 32-bit and 128-bit arithmetic (results of --print for either family, split rows that
// tile the network, host plans disjoint and inside with the free rest exact, ranges, summaries and exclusions
// covering exactly what they must with the fewest blocks, overlaps and where each block came from as a slow
// search over every pair finds them). Runs nothing itself.
#pragma once

#include "cli/request.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::fuzz {

struct CommandLineRun {
    const cli::Request& request;
    const std::vector<std::string>& arguments; // as given, after the program's name
    std::string_view input; // standard input as given
    bool read_fails; // standard input ends in a read error after `input`
    int status;
    std::string_view out; // as written, possibly cut short where the reader went away
    bool out_cut_short;
    std::string_view errors;
    // For a run asked for as CSV, what the same request writes as JSON, and whether that was cut short.
    std::optional<std::string_view> json_out;
    bool json_cut_short;
};

// The format a request's answers are written in; text for a request that writes none.
[[nodiscard]] cli::Format format_of(const cli::Request& request);

// The first property the run breaks, or nothing.
[[nodiscard]] std::optional<std::string> first_violation(const CommandLineRun& run);

} // namespace kestrin::fuzz

// What kestrin's arguments ask for: the window (with or without an address to start from), one of the
// command-line modes, the usage or the version, or a refusal naming the bad argument. Every argument is
// checked here, before anything is printed or any window opens, so that a bad one leaves stdout empty.
// Qt's own options (-platform, -style, …) are left for the window. Runs nothing; modes.h does.
#pragma once

#include "cidr/block.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrin::cli {

enum class Mode {
    window,
    print, // --print: the results for each address
    split, // --split N: every subnet of length N in a network
    hosts, // --hosts H,H,…: subnets planned by host counts
    range, // --range: a range of addresses as CIDR blocks
    aggregate, // --aggregate: the fewest blocks that cover the blocks given
    help,
    version,
    refuse,
};

enum class Format {
    text,
    json,
};

// An address or block given as an argument, or "-": the lines of standard input.
struct Operand {
    std::optional<cidr::Block> block; // nothing for "-"
};

struct CommandLine {
    Mode mode { Mode::window };
    Format format { Format::text };
    std::optional<std::string> window_address; // the window's start address as written; checked
    std::vector<Operand> operands; // --print and --aggregate, in the order given
    cidr::Block network; // --split and --hosts: the network, host bits cleared
    int split_length { 0 };
    std::vector<std::uint64_t> host_counts;
    std::uint32_t range_first { 0 };
    std::uint32_t range_last { 0 };
    std::string refusal; // the one line that refuses, without its line break
};

// The arguments after the program's name.
[[nodiscard]] CommandLine read_command_line(std::span<const char* const> arguments);

[[nodiscard]] std::string_view usage_text();
[[nodiscard]] std::string version_text();

} // namespace kestrin::cli

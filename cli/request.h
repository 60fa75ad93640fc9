// What kestrin's arguments ask for, as one request of a type of its own per mode: the window (with or
// without an address to start from), one of the command-line modes, the usage, the version, or a refusal
// naming the bad argument. Every argument is checked here, before anything is printed or any window opens,
// so that a bad one leaves stdout empty. Qt's own options (-platform, -style, …) are left for the window.
// Runs nothing; modes.h does.
#pragma once

#include "cidr/block.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kestrin::cli {

enum class Format {
    text,
    json,
};

// An address or block given as an argument, or "-": the lines of standard input.
struct Operand {
    std::optional<cidr::Block> block; // nothing for "-"
};

namespace request {

    struct Window {
        std::optional<std::string> start_address; // as written; checked
        bool platform_named { false }; // -platform was given: Qt is told where to open
    };
    // --print: the results for each address.
    struct Print {
        Format format { Format::text };
        std::vector<Operand> operands;
    };
    // --split N: every subnet of length N in a network.
    struct Split {
        Format format { Format::text };
        cidr::Block network; // host bits cleared
        int length { 0 };
    };
    // --hosts H,H,…: subnets planned by host counts.
    struct Hosts {
        Format format { Format::text };
        cidr::Block network; // host bits cleared
        std::vector<std::uint64_t> counts;
    };
    // --range: a range of addresses as CIDR blocks.
    struct Range {
        Format format { Format::text };
        std::uint32_t first { 0 };
        std::uint32_t last { 0 };
    };
    // --aggregate: the fewest blocks that cover the blocks given.
    struct Aggregate {
        Format format { Format::text };
        std::vector<Operand> operands;
    };
    struct Help { };
    struct Version { };
    struct Refusal {
        std::string line; // the one line that refuses, without its line break
    };

} // namespace request

using Request = std::variant<request::Window, request::Print, request::Split, request::Hosts, request::Range,
    request::Aggregate, request::Help, request::Version, request::Refusal>;

// The arguments after the program's name.
[[nodiscard]] Request read_request(std::span<const char* const> arguments);

} // namespace kestrin::cli

// What kestrin's arguments ask for, as one request of a type of its own per mode: the window (with or
// without an address to start from), one of the command-line modes, the usage, the version, or a refusal
// naming the bad argument. An address or block of either family is read into one value (cidr::AnyBlock),
// and the modes are written once over both. Every argument is checked here, before anything is printed or
// any window opens, so that a bad one leaves stdout empty, and none is dropped: an option given twice is
// refused, except --exclude, whose blocks add up. Qt's own options (-platform, -style, …) are left for the
// window. Runs nothing; modes.h does.
#pragma once

#include "cidr/block.h"
#include "cidr/range_blocks.h"
#include "cidr/written_block.h"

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
    csv,
};

// An address or block given as an argument, or "-": the lines of standard input.
struct Operand {
    std::optional<cidr::AnyBlock> block; // nothing for "-"
    std::string zone; // an IPv6 address's zone, which only --print takes

    friend bool operator==(const Operand&, const Operand&) = default;
};

using AnySpan = std::variant<cidr::Span<cidr::Ipv4>, cidr::Span<cidr::Ipv6>>;

namespace request {

    struct Window {
        std::optional<std::string> start_address; // as written; an IPv4 address, checked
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
        cidr::AnyBlock network; // host bits cleared
        int length { 0 };
    };
    // --hosts H,H,…: IPv4 subnets planned by host counts.
    struct Hosts {
        Format format { Format::text };
        cidr::Block4 network; // host bits cleared
        std::vector<std::uint64_t> counts;
    };
    // --range: a range of addresses of one family as CIDR blocks.
    struct Range {
        Format format { Format::text };
        AnySpan span;
    };
    // --aggregate: the fewest blocks that cover the blocks given.
    struct Aggregate {
        Format format { Format::text };
        std::vector<Operand> operands;
    };
    // --overlaps: the blocks of a plan that lie inside another, or repeat one.
    struct Overlaps {
        Format format { Format::text };
        std::vector<Operand> operands;
    };
    // --exclude B,B,…: the networks less the blocks.
    struct Exclude {
        Format format { Format::text };
        std::vector<cidr::AnyBlock> excluded;
        std::vector<Operand> operands; // the networks, host bits cleared
    };
    // --plan FILE: a plan file read, and so checked, and printed as rows; "-" reads standard input.
    struct Plan {
        Format format { Format::text };
        std::string file;
    };
    // --import FILE [--root NETWORK]...: another program's plan, a list of blocks or a plan file, written as a
    // plan file in its canonical form; "-" reads standard input.
    struct Import {
        std::string file;
        std::vector<cidr::AnyBlock> roots; // a list's roots; none: the aggregate of its blocks
    };
    // --planner [FILE | NETWORK...]: the planner window, on plan files and on a new plan of the networks.
    struct Planner {
        std::vector<std::string> files;
        std::vector<cidr::AnyBlock> networks; // host bits cleared
        bool platform_named { false }; // -platform was given: Qt is told where to open
    };
    struct Help { };
    struct Version { };
    struct Refusal {
        std::string line; // the one line that refuses, without its line break
    };

} // namespace request

using Request = std::variant<request::Window, request::Print, request::Split, request::Hosts, request::Range,
    request::Aggregate, request::Overlaps, request::Exclude, request::Plan, request::Import, request::Planner,
    request::Help, request::Version, request::Refusal>;

// The arguments after the program's name.
[[nodiscard]] Request read_request(std::span<const char* const> arguments);

// How each mode reads an address or block, as an argument and as a line of standard input alike. Every mode
// takes the whole space of either family, 0.0.0.0/0 and ::/0; only the window stops at /1.
struct OperandRules {
    cidr::PlainAddress plain; // what a plain IPv4 address stands for
    bool whole_networks; // a block with host bits set is refused
    bool clear_host_bits; // a network is read as the block that holds it
    bool zones; // an IPv6 zone is taken
};

namespace operand_rules {
    inline constexpr OperandRules print { cidr::PlainAddress::natural_mask, false, false, true };
    inline constexpr OperandRules network { cidr::PlainAddress::natural_mask, false, true, false };
    inline constexpr OperandRules aggregate { cidr::PlainAddress::single_address, true, false, false };
    inline constexpr OperandRules overlaps = aggregate;
    inline constexpr OperandRules excluded = aggregate;
    inline constexpr OperandRules exclude_networks = network;
}

// The operand in `text` by the rules, or the reason it is refused (the refusal's words, without the text).
[[nodiscard]] std::variant<Operand, std::string_view> read_operand(std::string_view text, const OperandRules& rules);

} // namespace kestrin::cli

// The results for one address and prefix length, computed from plain integers. For IPv4, what the window
// shows for them (the class, the mask, the counts, the subnet, broadcast and host range, the kind of mask),
// as texts, so that they can be held equal to the window's: the window reads its own results from its cells
// (window/window_results.h). For IPv6, which the window does not calculate, the block and its zone, from
// which the printers write every result. results_printers.h writes them for people and for scripts.
#pragma once

#include "cidr/block.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

template<typename F> struct Results;

template<> struct Results<cidr::Ipv4> {
    // As the window shows them; a count is nothing where the window shows none (a supernet).
    std::string address;
    std::optional<std::int64_t> mask_length;
    std::string class_text;
    std::string mask;
    std::optional<std::int64_t> subnet_bits;
    std::optional<std::int64_t> host_bits;
    std::optional<std::int64_t> max_subnets;
    std::optional<std::int64_t> max_hosts;
    std::string subnet;
    std::string broadcast;
    std::string first_host;
    std::string last_host;
    std::string mask_kind;
    // The address and the mask length as numbers: the wildcard, size, hexadecimal and integer forms, the
    // address type and the reverse names follow from these.
    cidr::Block4 block;

    friend bool operator==(const Results&, const Results&) = default;
};

template<> struct Results<cidr::Ipv6> {
    cidr::Block6 block;
    std::string zone; // "eth0", or empty

    friend bool operator==(const Results&, const Results&) = default;
};

using Results4 = Results<cidr::Ipv4>;
using Results6 = Results<cidr::Ipv6>;

// What the window shows for this address typed in with this mask length (1..32), computed without one.
[[nodiscard]] Results4 results_for(cidr::Block4 block);
// An IPv6 address with its prefix length (0..128), and its zone where it was given one.
[[nodiscard]] Results6 results_for(cidr::Block6 block, std::string_view zone);

} // namespace kestrin

// The results for one address and prefix length, computed from plain integers: for IPv4, what the window
// shows for them (the class, the mask, the counts, the subnet, broadcast and host range, the kind of mask);
// for IPv6 the same facts where they have a meaning, nothing where they have none (a class, subnet bits,
// broadcast). The block, and for IPv6 a zone, carry what the rest follows from. The window reads its own
// IPv4 results from its cells (window/window_results.h) and a test holds the two equal; results_printers.h
// writes them for people and for scripts.
#pragma once

#include "cidr/block.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

template<typename F> struct BasicResults {
    // As the window shows them; a count is nothing where the window shows none (a supernet), and any of
    // these is nothing where the family has no such thing.
    std::string address;
    std::optional<std::int64_t> mask_length;
    std::optional<std::string> class_text;
    std::string mask;
    std::optional<std::int64_t> subnet_bits;
    std::optional<std::int64_t> host_bits;
    std::optional<std::int64_t> max_subnets;
    std::optional<std::int64_t> max_hosts;
    std::string subnet;
    std::optional<std::string> broadcast;
    std::string first_host;
    std::string last_host;
    std::optional<std::string> mask_kind;
    // The address and the prefix length as numbers: the wildcard, size, hexadecimal and integer forms, the
    // address type, the reverse names and the IPv6 facts follow from these.
    cidr::BasicBlock<F> block;
    std::string zone; // an IPv6 address's zone ("eth0"), or empty

    friend bool operator==(const BasicResults&, const BasicResults&) = default;
};

using Results = BasicResults<cidr::Ipv4>;
using Results6 = BasicResults<cidr::Ipv6>;

// What the window shows for this address typed in with this mask length (1..32), computed without one.
[[nodiscard]] Results results_for(cidr::Block block);
// The results of an IPv6 address with its prefix length (0..128), and its zone where it was given one.
[[nodiscard]] Results6 results_for(cidr::Block6 block, std::string_view zone);

} // namespace kestrin

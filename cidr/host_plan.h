// Subnets planned by host counts (variable-length subnet masks): each count gets the smallest block whose
// usable hosts hold it, and blocks are placed largest first (equal sizes in the order asked), each at the
// lowest free address, so the plan is unique. The free rest is given as the fewest blocks. Usable hosts are
// those of the family's host range (block.h): 2^h - 2 in IPv4, 2^h - 1 in IPv6, for h >= 2 host bits.
#pragma once

#include "cidr/block.h"

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace kestrin::cidr {

// The host bits of the smallest block with room for `hosts` usable hosts (h >= 2); nothing when even the
// whole space is too small.
template<typename F> [[nodiscard]] std::optional<int> host_bits_for(std::uint64_t hosts);

template<typename F> struct PlannedSubnet {
    std::uint64_t hosts { 0 }; // as asked
    Block<F> subnet;

    friend bool operator==(const PlannedSubnet&, const PlannedSubnet&) = default;
};

template<typename F> struct HostPlan {
    std::vector<PlannedSubnet<F>> subnets; // in the order they were placed
    std::vector<Block<F>> free; // what is left, in address order

    friend bool operator==(const HostPlan&, const HostPlan&) = default;
};

// The counts do not all fit: `index` is the count, as given, that was the first to find no room.
struct NoRoom {
    std::size_t index { 0 };

    friend bool operator==(const NoRoom&, const NoRoom&) = default;
};

// Plans `counts` (each at least 1) inside the network of `network` (its host bits are ignored).
template<typename F>
[[nodiscard]] std::variant<HostPlan<F>, NoRoom> plan_hosts(Block<F> network, std::span<const std::uint64_t> counts);

} // namespace kestrin::cidr

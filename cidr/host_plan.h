// Subnets planned by host counts (variable-length subnet masks): each count gets the smallest block whose
// usable hosts hold it, and blocks are placed largest first (equal sizes in the order asked), each at the
// lowest free address, so the plan is unique. The free rest is given as the fewest blocks.
#pragma once

#include "cidr/block.h"

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace kestrin::cidr {

// The host bits of the smallest block with room for `hosts` usable hosts (2^h - 2 >= hosts, h >= 2);
// nothing when even 32 host bits are too few.
[[nodiscard]] std::optional<int> host_bits_for(std::uint64_t hosts);

struct PlannedSubnet {
    std::uint64_t hosts { 0 }; // as asked
    Block subnet;

    friend bool operator==(const PlannedSubnet&, const PlannedSubnet&) = default;
};

struct HostPlan {
    std::vector<PlannedSubnet> subnets; // in the order they were placed
    std::vector<Block> free; // what is left, in address order

    friend bool operator==(const HostPlan&, const HostPlan&) = default;
};

// The counts do not all fit: `index` is the count, as given, that was the first to find no room.
struct NoRoom {
    std::size_t index { 0 };

    friend bool operator==(const NoRoom&, const NoRoom&) = default;
};

// Plans `counts` (each at least 1) inside the network of `network` (its host bits are ignored).
[[nodiscard]] std::variant<HostPlan, NoRoom> plan_hosts(Block network, std::span<const std::uint64_t> counts);

} // namespace kestrin::cidr

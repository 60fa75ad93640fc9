// The subnets of one length inside a network, in address order, each computed from its index on demand:
// 0.0.0.0/1 split into /32s has 2^31 of them, and neither the command line nor a list view holds them.
#pragma once

#include "cidr/block.h"

#include <cstdint>

namespace kestrin::cidr {

class SubnetSplit {
public:
    // The network's host bits are cleared. Throws std::invalid_argument unless
    // network.length <= length <= 32 (a caller checks user input first).
    SubnetSplit(Block network, int length);

    [[nodiscard]] Block network() const { return network_; }
    [[nodiscard]] int length() const { return length_; }
    [[nodiscard]] std::uint64_t count() const { return std::uint64_t { 1 } << (length_ - network_.length); }

    // The subnet at `index`, 0 <= index < count().
    [[nodiscard]] Block operator[](std::uint64_t index) const
    {
        return { static_cast<std::uint32_t>(network_.address + (index << (32 - length_))), length_ };
    }

    // The index of the subnet that holds `address`, which lies inside the network.
    [[nodiscard]] std::uint64_t index_of(std::uint32_t address) const
    {
        return static_cast<std::uint64_t>(address - network_.address) >> (32 - length_);
    }

private:
    Block network_;
    int length_;
};

} // namespace kestrin::cidr

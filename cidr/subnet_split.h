// The subnets of one length inside a network, in address order, each computed from its index on demand:
// 0.0.0.0/1 split into /32s has 2^31 of them and ::/0 split into /128s 2^128, and neither the command line
// nor a list view holds them.
#pragma once

#include "cidr/block.h"

#include <cstdint>

namespace kestrin::cidr {

template<typename F> class SubnetSplit {
public:
    using Word = typename F::Word;

    // The network's host bits are cleared. Throws std::invalid_argument unless
    // network.length <= length <= F::bits (a caller checks user input first).
    SubnetSplit(Block<F> network, int length);

    [[nodiscard]] Block<F> network() const { return network_; }
    [[nodiscard]] int length() const { return length_; }
    // The index of the last subnet: 2^(length - network length) - 1, which fits a word where the count
    // itself (2^128 for ::/0 at /128) would not.
    [[nodiscard]] Word last_index() const { return low_ones<Word>(length_ - network_.length); }
    // The number of subnets, for IPv4, where it fits.
    [[nodiscard]] std::uint64_t count() const requires(F::bits <= 32)
    {
        return std::uint64_t { 1 } << (length_ - network_.length);
    }

    // The subnet at `index`, 0 <= index <= last_index().
    [[nodiscard]] Block<F> operator[](Word index) const
    {
        return { static_cast<Word>(network_.address + (length_ == 0 ? Word { 0 } : index << (F::bits - length_))),
            length_ };
    }

    // The index of the subnet that holds `address`, which lies inside the network.
    [[nodiscard]] Word index_of(Word address) const
    {
        return length_ == 0 ? Word { 0 } : static_cast<Word>(address - network_.address) >> (F::bits - length_);
    }

private:
    Block<F> network_;
    int length_;
};

} // namespace kestrin::cidr

// A CIDR block as plain integers of its family (family.h): an address, a prefix length, and what follows
// from the two (mask, subnet, last address, host range, size). Knows no text and no window; block_text.h
// reads and writes blocks.
#pragma once

#include "cidr/family.h"

#include <cstdint>
#include <variant>

namespace kestrin::cidr {

template<typename F> struct BasicBlock {
    using family = F;
    using Word = typename F::Word;

    Word address { 0 }; // may carry host bits: 192.168.1.77/26 is one address in its subnet
    int length { F::bits }; // 0..F::bits

    friend constexpr bool operator==(const BasicBlock&, const BasicBlock&) = default;
};

using Block = BasicBlock<Ipv4>;
using Block6 = BasicBlock<Ipv6>;

// A block of either family, as the command line reads one.
using AnyBlock = std::variant<Block, Block6>;

template<typename F = Ipv4> [[nodiscard]] constexpr typename F::Word mask_of(int length)
{
    using Word = typename F::Word;
    return length <= 0 ? Word { 0 } : ~Word { 0 } << (F::bits - length);
}

template<typename F = Ipv4> [[nodiscard]] constexpr typename F::Word wildcard_of(int length)
{
    return ~mask_of<F>(length);
}

template<typename F = Ipv4> [[nodiscard]] constexpr typename F::Word subnet_of(BasicBlock<F> block)
{
    return block.address & mask_of<F>(block.length);
}

// The block's last address: the broadcast address of an IPv4 subnet.
template<typename F = Ipv4> [[nodiscard]] constexpr typename F::Word last_of(BasicBlock<F> block)
{
    return block.address | wildcard_of<F>(block.length);
}

[[nodiscard]] constexpr std::uint32_t broadcast_of(Block block)
{
    return last_of(block);
}

// The block with its host bits cleared: 192.168.1.77/24 gives 192.168.1.0/24.
template<typename F = Ipv4> [[nodiscard]] constexpr BasicBlock<F> network_of(BasicBlock<F> block)
{
    return { subnet_of(block), block.length };
}

template<typename F = Ipv4> [[nodiscard]] constexpr bool has_host_bits(BasicBlock<F> block)
{
    return (block.address & wildcard_of<F>(block.length)) != 0;
}

// Whether `outer` holds every address of `inner`.
template<typename F = Ipv4> [[nodiscard]] constexpr bool holds(BasicBlock<F> outer, BasicBlock<F> inner)
{
    return outer.length <= inner.length && subnet_of(BasicBlock<F> { inner.address, outer.length }) == subnet_of(outer);
}

// The block holds 2^size_bits addresses: 2^128 for ::/0 does not fit a word.
template<typename F = Ipv4> [[nodiscard]] constexpr int size_bits(BasicBlock<F> block)
{
    return F::bits - block.length;
}

// 2^(32 - length): 2^32 for /0 does not fit 32 bits.
[[nodiscard]] constexpr std::uint64_t address_count(int length)
{
    return std::uint64_t { 1 } << (32 - length);
}

// The usable hosts of an IPv4 block of this length, as the window counts them: none for /31 and /32.
[[nodiscard]] constexpr std::uint64_t usable_hosts(int length)
{
    return length >= 31 ? 0 : address_count(length) - 2;
}

// The hosts of a block. A single-address block is the address alone, and both addresses of a two-address
// block are hosts (a point-to-point link: RFC 3021, RFC 6164). A wider IPv4 block leaves out its subnet and
// broadcast addresses, as the window does; a wider IPv6 block leaves out its subnet address, the
// Subnet-Router anycast address, and has no broadcast address to leave out.
template<typename F> struct BasicHostRange {
    typename F::Word first { 0 };
    typename F::Word last { 0 };

    friend constexpr bool operator==(const BasicHostRange&, const BasicHostRange&) = default;
};

using HostRange = BasicHostRange<Ipv4>;

template<typename F = Ipv4> [[nodiscard]] constexpr BasicHostRange<F> host_range(BasicBlock<F> block)
{
    if (block.length >= F::bits)
        return { block.address, block.address };
    if (block.length == F::bits - 1)
        return { subnet_of(block), last_of(block) };
    return { subnet_of(block) + 1, F::has_broadcast ? last_of(block) - 1 : last_of(block) };
}

} // namespace kestrin::cidr

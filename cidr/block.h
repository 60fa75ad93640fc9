// A CIDR block as plain integers of its family (family.h): an address, a prefix length, and what follows
// from the two (mask, subnet, last address, host range, size). Knows no text and no window; block_text.h
// reads and writes blocks.
#pragma once

#include "cidr/family.h"

#include <cstdint>
#include <variant>

namespace kestrin::cidr {

template<typename F> struct Block {
    using family = F;
    using Word = typename F::Word;

    Word address { 0 }; // may carry host bits: 192.168.1.77/26 is one address in its subnet
    int length { F::bits }; // 0..F::bits

    friend constexpr bool operator==(const Block&, const Block&) = default;
};

using Block4 = Block<Ipv4>;
using Block6 = Block<Ipv6>;

// A block of either family, as the command line reads one.
using AnyBlock = std::variant<Block4, Block6>;

template<typename F> [[nodiscard]] constexpr typename F::Word mask_of(int length)
{
    using Word = typename F::Word;
    return length <= 0 ? Word { 0 } : ~Word { 0 } << (F::bits - length);
}

template<typename F> [[nodiscard]] constexpr typename F::Word wildcard_of(int length)
{
    return ~mask_of<F>(length);
}

template<typename F> [[nodiscard]] constexpr typename F::Word subnet_of(Block<F> block)
{
    return block.address & mask_of<F>(block.length);
}

// The block's last address: the broadcast address of an IPv4 subnet.
template<typename F> [[nodiscard]] constexpr typename F::Word last_of(Block<F> block)
{
    return block.address | wildcard_of<F>(block.length);
}

[[nodiscard]] constexpr std::uint32_t broadcast_of(Block4 block)
{
    return last_of(block);
}

// The block with its host bits cleared: 192.168.1.77/24 gives 192.168.1.0/24.
template<typename F> [[nodiscard]] constexpr Block<F> network_of(Block<F> block)
{
    return { subnet_of(block), block.length };
}

template<typename F> [[nodiscard]] constexpr bool has_host_bits(Block<F> block)
{
    return (block.address & wildcard_of<F>(block.length)) != 0;
}

// Whether `outer` holds every address of `inner`.
template<typename F> [[nodiscard]] constexpr bool holds(Block<F> outer, Block<F> inner)
{
    return outer.length <= inner.length && subnet_of(Block<F> { inner.address, outer.length }) == subnet_of(outer);
}

// The block holds 2^size_bits addresses: 2^128 for ::/0 does not fit a word.
template<typename F> [[nodiscard]] constexpr int size_bits(Block<F> block)
{
    return F::bits - block.length;
}

// The addresses of an IPv4 block, 2^(32 - length): 2^32 for /0 does not fit 32 bits. IPv6 counts reach 2^128
// and are written, not counted (block_text.h's append_power_of_two).
[[nodiscard]] constexpr std::uint64_t address_count(Block4 block)
{
    return std::uint64_t { 1 } << (32 - block.length);
}

// The usable hosts of an IPv4 block, as the window counts them: none for /31 and /32.
[[nodiscard]] constexpr std::uint64_t usable_hosts(Block4 block)
{
    return block.length >= 31 ? 0 : address_count(block) - 2;
}

// The hosts of a block. A single-address block is the address alone, and both addresses of a two-address
// block are hosts (a point-to-point link: RFC 3021, RFC 6164). A wider IPv4 block leaves out its subnet and
// broadcast addresses, as the window does; a wider IPv6 block leaves out its subnet address, the
// Subnet-Router anycast address, and has no broadcast address to leave out.
template<typename F> struct HostRange {
    typename F::Word first { 0 };
    typename F::Word last { 0 };

    friend constexpr bool operator==(const HostRange&, const HostRange&) = default;
};

template<typename F> [[nodiscard]] constexpr HostRange<F> host_range(Block<F> block)
{
    if (block.length >= F::bits)
        return { block.address, block.address };
    if (block.length == F::bits - 1)
        return { subnet_of(block), last_of(block) };
    return { subnet_of(block) + 1, F::has_broadcast ? last_of(block) - 1 : last_of(block) };
}

} // namespace kestrin::cidr

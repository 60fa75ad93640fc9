// A CIDR block as plain 32-bit integers: an address, a prefix length, and what follows from the two (mask,
// subnet, broadcast, host range, size). Knows no text and no window; block_text.h reads and writes blocks.
#pragma once

#include <cstdint>

namespace kestrin::cidr {

struct Block {
    std::uint32_t address { 0 }; // may carry host bits: 192.168.1.77/26 is one address in its subnet
    int length { 32 }; // 0..32

    friend constexpr bool operator==(const Block&, const Block&) = default;
};

[[nodiscard]] constexpr std::uint32_t mask_of(int length)
{
    return length <= 0 ? 0u : ~std::uint32_t { 0 } << (32 - length);
}

[[nodiscard]] constexpr std::uint32_t wildcard_of(int length)
{
    return ~mask_of(length);
}

[[nodiscard]] constexpr std::uint32_t subnet_of(Block block)
{
    return block.address & mask_of(block.length);
}

[[nodiscard]] constexpr std::uint32_t broadcast_of(Block block)
{
    return block.address | wildcard_of(block.length);
}

// The block with its host bits cleared: 192.168.1.77/24 gives 192.168.1.0/24.
[[nodiscard]] constexpr Block network_of(Block block)
{
    return { subnet_of(block), block.length };
}

[[nodiscard]] constexpr bool has_host_bits(Block block)
{
    return (block.address & wildcard_of(block.length)) != 0;
}

// 2^(32 - length): 2^32 for /0 does not fit 32 bits.
[[nodiscard]] constexpr std::uint64_t address_count(int length)
{
    return std::uint64_t { 1 } << (32 - length);
}

// The usable hosts of a block of this length, as the window counts them: none for /31 and /32.
[[nodiscard]] constexpr std::uint64_t usable_hosts(int length)
{
    return length >= 31 ? 0 : address_count(length) - 2;
}

// The window's host range: a /32 is the address alone, a /31 runs from its subnet to its broadcast address
// (both ends of a point-to-point link), any shorter block leaves both of those out.
struct HostRange {
    std::uint32_t first { 0 };
    std::uint32_t last { 0 };

    friend constexpr bool operator==(const HostRange&, const HostRange&) = default;
};

[[nodiscard]] constexpr HostRange host_range(Block block)
{
    if (block.length >= 32)
        return { block.address, block.address };
    if (block.length == 31)
        return { subnet_of(block), broadcast_of(block) };
    return { subnet_of(block) + 1, broadcast_of(block) - 1 };
}

} // namespace kestrin::cidr

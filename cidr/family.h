// The two address families as types: the width of an address, the unsigned word that holds one, and what
// differs between them by rule rather than by algorithm (a broadcast address, reverse names by octet or by
// nibble). Every algorithm of this layer is written once over a family; the family picks the word and the
// text form. Also the 128-bit word and the few operations the standard library lacks for it.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

namespace kestrin::cidr {

// GCC's and Clang's 128-bit unsigned integer: an IPv6 address is one word, and every address count but
// the whole space's 2^128 fits it.
__extension__ typedef unsigned __int128 uint128;

struct Ipv4 {
    using Word = std::uint32_t;
    static constexpr int bits = 32;
    static constexpr int version = 4;
    // The last address of a subnet is its broadcast address, and neither end of a /30 or wider is a host.
    static constexpr bool has_broadcast = true;
};

struct Ipv6 {
    using Word = uint128;
    static constexpr int bits = 128;
    static constexpr int version = 6;
    // No broadcast: the subnet's first address is the Subnet-Router anycast address (RFC 4291), its last a
    // host.
    static constexpr bool has_broadcast = false;
};

template<typename F>
concept Family = std::same_as<F, Ipv4> || std::same_as<F, Ipv6>;

// The number of trailing zero bits of a word; its width for 0.
template<typename Word> [[nodiscard]] constexpr int trailing_zeros(Word word)
{
    if constexpr (sizeof(Word) <= sizeof(std::uint64_t)) {
        return std::countr_zero(word);
    } else {
        const auto low = static_cast<std::uint64_t>(word);
        return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(word >> 64));
    }
}

// 2^bits - 1: `bits` one bits at the low end, all of them for the word's width.
template<typename Word> [[nodiscard]] constexpr Word low_ones(int bits)
{
    return bits >= static_cast<int>(8 * sizeof(Word)) ? ~Word { 0 } : (Word { 1 } << bits) - 1;
}

} // namespace kestrin::cidr

// Blocks and addresses as text: IPv4 read from the three written forms (cidr/address_forms.h), IPv6 from its
// own (cidr/ipv6_text.h) with a prefix length and, where asked for, a zone; written in the compact forms that
// the command line prints ("192.168.1.64", "192.168.1.64/26", "2001:db8::/48", "0xC0A80140"). The writers
// append to a caller's buffer: the command line streams millions of rows through them.
#pragma once

#include "cidr/block.h"
#include "cidr/ipv6_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin::cidr {

// What a plain address, written without a mask, stands for.
enum class PlainAddress {
    natural_mask, // an IPv4 network at its class's natural length, as the window counts it
    single_address, // the one address, /32, as an address list means it
};

// An IPv4 block in any of the three forms, ASCII white space at its ends ignored. Host bits are kept.
[[nodiscard]] std::optional<Block4> read_block(std::string_view text, PlainAddress plain);

// An IPv4 address written alone, without a mask.
[[nodiscard]] std::optional<std::uint32_t> read_address(std::string_view text);

// A block of either family as written on a command line, ASCII white space at its ends ignored: an IPv4 block
// in its three forms, or an IPv6 address with an optional zone ("%eth0") and an optional prefix length
// 0..128. A plain IPv6 address is /128, whatever `plain` says: IPv6 has no classes.
struct WrittenBlock {
    AnyBlock block;
    std::string_view zone; // empty when none was written
};

// Where an IPv4 block may be the whole space, 0.0.0.0/0: a list of blocks may hold it, but the window and the
// modes that take its lengths stop at /1.
enum class Ipv4Space {
    from_slash_one,
    whole,
};

[[nodiscard]] std::optional<WrittenBlock> read_any_block(
    std::string_view text, PlainAddress plain, Ipv4Space space = Ipv4Space::from_slash_one);

// An address of either family written alone, without a length or a zone, as a one-address block.
[[nodiscard]] std::optional<AnyBlock> read_any_address(std::string_view text);

void append_dotted(std::string& out, std::uint32_t address);
// An address in its family's compact form.
template<typename F> void append_address(std::string& out, typename F::Word address)
{
    if constexpr (F::version == 4)
        append_dotted(out, address);
    else
        append_ipv6(out, address);
}

void append_decimal(std::string& out, std::uint64_t value);
// Every digit of a 128-bit value.
void append_wide_decimal(std::string& out, uint128 value);
// 2^exponent in decimal, exactly, for 0 <= exponent <= 128: every address count.
void append_power_of_two(std::string& out, int exponent);

// "a.b.c.d/n" or "x:x::/n" with the address as the block holds it.
template<typename F> void append_block(std::string& out, Block<F> block)
{
    append_address<F>(out, block.address);
    out += '/';
    append_decimal(out, static_cast<std::uint64_t>(block.length));
}

// "0x" and the word's upper-case hexadecimal digits, eight for IPv4 and 32 for IPv6.
void append_hex(std::string& out, std::uint32_t value);
void append_hex(std::string& out, uint128 value);

[[nodiscard]] std::string dotted(std::uint32_t address);
template<typename F> [[nodiscard]] std::string address_text(typename F::Word address)
{
    std::string text;
    append_address<F>(text, address);
    return text;
}
template<typename F> [[nodiscard]] std::string block_text(Block<F> block)
{
    std::string text;
    append_block(text, block);
    return text;
}

} // namespace kestrin::cidr

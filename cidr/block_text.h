// Blocks and addresses as text: IPv4 read as the window takes it (cidr/address_forms.h), and blocks and
// addresses of both families written in the compact forms that the command line prints ("192.168.1.64",
// "192.168.1.64/26", "2001:db8::/48", "0xC0A80140"). The writers append to a caller's buffer: the command
// line streams millions of rows through them. A block of either family as a user writes it, with the reason
// for a refusal, is written_block.h's.
#pragma once

#include "cidr/block.h"
#include "cidr/ipv6_text.h"

#include <array>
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

// An IPv4 block in any of the three forms with a mask length from 1 to 32, the window's, ASCII white space at
// its ends ignored. Host bits are kept.
[[nodiscard]] std::optional<Block4> read_block(std::string_view text, PlainAddress plain);

// An IPv4 address written alone, without a mask.
[[nodiscard]] std::optional<std::uint32_t> read_address(std::string_view text);

// The address that four octets of decimal digits make. A leading zero is decimal, "010" is 10, as the
// window's octet boxes read it; other tools read it as octal, or refuse it.
[[nodiscard]] std::uint32_t octets_value(const std::array<std::string_view, 4>& octets);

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

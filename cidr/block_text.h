// Blocks and addresses as text: read from the three written forms (cidr/address_forms.h), written in
// the compact forms that the command line prints ("192.168.1.64", "192.168.1.64/26", "0xC0A80140").
// The writers append to a caller's buffer: the command line streams millions of rows through them.
#pragma once

#include "cidr/block.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin::cidr {

// What a plain address, written without a mask, stands for.
enum class PlainAddress {
    natural_mask, // the network at its class's natural length, as the window counts it
    single_address, // the one address, /32, as an address list means it
};

// The block in `text`, in any of the three forms, ASCII white space at its ends ignored. Host bits are kept.
[[nodiscard]] std::optional<Block> read_block(std::string_view text, PlainAddress plain);

// An address written alone, without a mask.
[[nodiscard]] std::optional<std::uint32_t> read_address(std::string_view text);

void append_dotted(std::string& out, std::uint32_t address);
// "a.b.c.d/n" with the address as the block holds it.
void append_block(std::string& out, Block block);
// "0x" and eight upper-case hexadecimal digits.
void append_hex(std::string& out, std::uint32_t value);
void append_decimal(std::string& out, std::uint64_t value);

[[nodiscard]] std::string dotted(std::uint32_t address);
[[nodiscard]] std::string block_text(Block block);

} // namespace kestrin::cidr

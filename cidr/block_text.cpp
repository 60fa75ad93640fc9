#include "cidr/block_text.h"

#include "cidr/address_forms.h"
#include "cidr/classful.h"

#include <array>
#include <charconv>

namespace kestrin::cidr {

namespace {

    // The decimal digits of every octet value, built once at compile time: the command line's rows are
    // mostly dotted addresses, and a table beats division (split at sipcalc's rate, bench/cli).
    struct OctetDigits {
        std::array<char, 3> digits {};
        std::uint8_t size { 0 };
    };

    constexpr std::array<OctetDigits, 256> octet_digits = [] {
        std::array<OctetDigits, 256> table {};
        for (int value = 0; value < 256; ++value) {
            OctetDigits& entry = table[static_cast<std::size_t>(value)];
            if (value >= 100)
                entry.digits[entry.size++] = static_cast<char>('0' + value / 100);
            if (value >= 10)
                entry.digits[entry.size++] = static_cast<char>('0' + value / 10 % 10);
            entry.digits[entry.size++] = static_cast<char>('0' + value % 10);
        }
        return table;
    }();

    std::uint32_t octets_value(const WholeAddress& whole)
    {
        std::uint32_t address = 0;
        for (const std::string& octet : whole.octets) {
            std::uint32_t value = 0;
            for (const char digit : octet)
                value = value * 10 + static_cast<std::uint32_t>(digit - '0');
            address = (address << 8) | value;
        }
        return address;
    }

}

std::optional<Block> read_block(std::string_view text, PlainAddress plain)
{
    const auto whole = read_whole_address(text);
    if (!whole)
        return std::nullopt;
    const std::uint32_t address = octets_value(*whole);
    if (whole->mask_length)
        return Block { address, *whole->mask_length };
    return Block { address, plain == PlainAddress::natural_mask ? natural_length(address) : 32 };
}

std::optional<std::uint32_t> read_address(std::string_view text)
{
    const auto whole = read_whole_address(text);
    if (!whole || whole->mask_length)
        return std::nullopt;
    return octets_value(*whole);
}

void append_dotted(std::string& out, std::uint32_t address)
{
    char text[15];
    std::size_t size = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const OctetDigits& octet = octet_digits[(address >> shift) & 0xFF];
        for (std::size_t i = 0; i < octet.size; ++i)
            text[size++] = octet.digits[i];
        if (shift > 0)
            text[size++] = '.';
    }
    out.append(text, size);
}

void append_block(std::string& out, Block block)
{
    append_dotted(out, block.address);
    out += '/';
    append_decimal(out, static_cast<std::uint64_t>(block.length));
}

void append_hex(std::string& out, std::uint32_t value)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    char text[10] = { '0', 'x' };
    for (int i = 0; i < 8; ++i)
        text[2 + i] = digits[(value >> (28 - 4 * i)) & 0xF];
    out.append(text, sizeof text);
}

void append_decimal(std::string& out, std::uint64_t value)
{
    char text[20];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

std::string dotted(std::uint32_t address)
{
    std::string text;
    append_dotted(text, address);
    return text;
}

std::string block_text(Block block)
{
    std::string text;
    append_block(text, block);
    return text;
}

} // namespace kestrin::cidr

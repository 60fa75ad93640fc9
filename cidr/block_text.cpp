/*
 * Reads IPv4 blocks and addresses through read_ipv4_form, and writes addresses, blocks and counts
 * as text. Three compile-time tables do the writing: the decimal digits of every octet value,
 * upper-case hex pairs for every byte, and the decimal digits of every power of two up to 2^128.
 * Each writer fills a stack buffer and appends it to the caller's string in one call.
 */
#include "cidr/block_text.h"

#include "cidr/address_forms.h"
#include "cidr/classful.h"
#include "text/text_ops.h"

#include <algorithm>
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

    // Most significant digit first, with no leading zeros: 7 gives "7" with size 1, 42 gives "42",
    // and 255 gives "255".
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

    // The last `count` hexadecimal digits of `bits`, upper case, into `text`, a byte at a time from a table of
    // pairs.
    constexpr auto upper_hex_pairs = [] {
        constexpr std::string_view digits = "0123456789ABCDEF";
        std::array<std::array<char, 2>, 256> pairs {};
        for (std::size_t byte = 0; byte < 256; ++byte)
            pairs[byte] = { digits[byte >> 4], digits[byte & 0xF] };
        return pairs;
    }();

    // count must be even, because each step writes a pair. At i = 0 the byte is taken at shift 4 *
    // (count - 2), so with count 8 the top byte of a 32-bit value comes first. Nothing is
    // terminated.
    void put_hex(char* text, std::uint64_t bits, int count)
    {
        for (int i = 0; i < count; i += 2) {
            const auto& pair = upper_hex_pairs[(bits >> (4 * (count - 2 - i))) & 0xFF];
            text[i] = pair[0];
            text[i + 1] = pair[1];
        }
    }

    // Every power of two a block's size can be, 2^0 to 2^128, in decimal, made at compile time: the command
    // line writes one a line.
    struct Decimal {
        // Forty places hold 2^128, the largest power stored, which has 39 digits.
        std::array<char, 40> digits {};
        std::size_t size { 0 };
    };

    constexpr auto powers_of_two = [] {
        std::array<Decimal, 129> powers {};
        for (int exponent = 0; exponent <= 128; ++exponent) {
            // 2^exponent as decimal digits, least significant first, doubled from the one before.
            Decimal& power = powers[static_cast<std::size_t>(exponent)];
            // While the table is built, digits are plain values from 0 to 9, not characters, so
            // 2^0 is the value 1.
            if (exponent == 0) {
                power.digits[0] = 1;
                power.size = 1;
                continue;
            }
            const Decimal& half = powers[static_cast<std::size_t>(exponent - 1)];
            int carry = 0;
            for (std::size_t i = 0; i < half.size; ++i) {
                const int digit = 2 * half.digits[i] + carry;
                power.digits[i] = static_cast<char>(digit % 10);
                carry = digit / 10;
            }
            power.size = half.size;
            if (carry != 0)
                power.digits[power.size++] = static_cast<char>(carry);
        }
        // Reversing the digits and turning them into characters waits until every power is built,
        // because each power is doubled from the raw digits of the one before.
        for (Decimal& power : powers) {
            for (std::size_t i = 0; i < power.size / 2; ++i)
                std::swap(power.digits[i], power.digits[power.size - 1 - i]);
            for (std::size_t i = 0; i < power.size; ++i)
                power.digits[i] = static_cast<char>('0' + power.digits[i]);
        }
        return powers;
    }();

}

std::optional<Block4> read_block(std::string_view text, PlainAddress plain)
{
    const auto read = read_ipv4_form(text);
    const auto* form = std::get_if<Ipv4Form>(&read);
    if (form == nullptr || form->length == 0)
        return std::nullopt;
    const std::uint32_t address = octets_value(form->octets);
    if (form->length)
        return Block4 { address, *form->length };
    return Block4 { address, plain == PlainAddress::natural_mask ? natural_length(address) : 32 };
}

std::optional<std::uint32_t> read_address(std::string_view text)
{
    const auto read = read_ipv4_form(text);
    const auto* form = std::get_if<Ipv4Form>(&read);
    // Any length, even /32, makes the text a block rather than an address alone.
    if (form == nullptr || form->length)
        return std::nullopt;
    return octets_value(form->octets);
}

std::uint32_t octets_value(const std::array<std::string_view, 4>& octets)
{
    // Nothing is checked here: read_ipv4_form guarantees digits only and values of at most 255.
    // "192", "168", "001", "077" give 0xC0A8014D.
    std::uint32_t address = 0;
    for (const std::string_view octet : octets) {
        std::uint32_t value = 0;
        for (const char digit : octet)
            value = value * 10 + static_cast<std::uint32_t>(digit - '0');
        address = (address << 8) | value;
    }
    return address;
}

void append_dotted(std::string& out, std::uint32_t address)
{
    // Fifteen characters fit the longest form, 255.255.255.255.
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

void append_hex(std::string& out, std::uint32_t value)
{
    char text[10] = { '0', 'x' };
    put_hex(text + 2, value, 8);
    out.append(text, sizeof text);
}

void append_hex(std::string& out, uint128 value)
{
    char text[34] = { '0', 'x' };
    put_hex(text + 2, static_cast<std::uint64_t>(value >> 64), 16);
    put_hex(text + 18, static_cast<std::uint64_t>(value), 16);
    out.append(text, sizeof text);
}

void append_decimal(std::string& out, std::uint64_t value)
{
    char text[20];
    // Twenty characters hold the largest 64-bit value, so to_chars cannot run out of room.
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void append_wide_decimal(std::string& out, uint128 value)
{
    // Nineteen digits at a time, the most that a 64-bit word holds whole.
    constexpr std::uint64_t chunk = 10'000'000'000'000'000'000u;
    if (value < chunk) {
        append_decimal(out, static_cast<std::uint64_t>(value));
        return;
    }
    // The high chunks are written first by recursion, then the low 19 digits padded with zeros:
    // 10^19 + 5 writes "1" then "0000000000000000005".
    append_wide_decimal(out, value / chunk);
    const std::string low = std::to_string(static_cast<std::uint64_t>(value % chunk));
    out.append(19 - low.size(), '0').append(low);
}

void append_power_of_two(std::string& out, int exponent)
{
    // at throws std::out_of_range for an exponent outside 0..128.
    const Decimal& power = powers_of_two.at(static_cast<std::size_t>(exponent));
    out.append(power.digits.data(), power.size);
}

std::string dotted(std::uint32_t address)
{
    std::string text;
    append_dotted(text, address);
    return text;
}

} // namespace kestrin::cidr

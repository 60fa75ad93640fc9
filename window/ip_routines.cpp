#include "window/ip_routines.h"

#include "text/text_ops.h"
#include "text/utf8.h"
#include "window/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

namespace kestrin::ip_routines {

namespace {

    constexpr bool is_ascii(char c)
    {
        return static_cast<unsigned char>(c) < 0x80;
    }

    // True when the first `count` bytes (or all, if fewer) are ASCII, so bytes and characters coincide.
    bool ascii_prefix(std::string_view text, std::size_t count)
    {
        const std::string_view prefix = text.substr(0, count);
        return std::all_of(prefix.begin(), prefix.end(), is_ascii);
    }

    // Binary value of ASCII characters, where each "1" is a one bit.
    int ascii_bits_value(std::string_view bits)
    {
        int value = 0;
        for (const char c : bits)
            value = value * 2 + (c == '1' ? 1 : 0);
        return value;
    }

}

std::int16_t bin_to_dec(std::string_view text)
{
    const std::string_view trimmed = trim_blanks(text);
    const std::size_t length = ascii_prefix(trimmed, 8) ? std::min<std::size_t>(trimmed.size(), 8)
                                                        : std::min<std::size_t>(utf8::character_count(trimmed), 8);
    // Positions count from the start of the text itself, as the digits are read left to right. ASCII, the
    // usual case, is read byte by byte without decoding: it keeps the routine within its 50 ns a call
    // (bench/address_bench).
    if (ascii_prefix(text, length))
        return static_cast<std::int16_t>(ascii_bits_value(text.substr(0, length)));
    int sum = 0;
    std::size_t offset = 0;
    for (std::size_t position = 0; position < length; ++position) {
        const std::size_t next = utf8::next_boundary(text, offset);
        sum = sum * 2 + (next - offset == 1 && text[offset] == '1' ? 1 : 0);
        offset = next;
    }
    return static_cast<std::int16_t>(sum); // a whole number 0..255, which rounding leaves as it is
}

std::string dec_to_bin(std::int16_t n)
{
    const std::string hex = hex_text(n);
    const std::string high = hex.size() == 1 ? std::string("0000") : hex_to_nibble(hex.substr(0, 1));
    return high + hex_to_nibble(hex.substr(hex.size() - 1));
}

std::string hex_to_nibble(std::string_view text)
{
    const std::string_view trimmed = trim_blanks(text);
    if (trimmed.empty())
        return {};
    const std::string_view last = trimmed.substr(utf8::last_boundary(trimmed));
    if (last.size() != 1)
        return {};
    for (const auto& entry : nibble_texts) {
        if (entry.digit == last[0])
            return std::string(entry.nibble);
    }
    return {};
}

std::string mask_from_bits(std::int16_t n)
{
    if (n < 0 || n > 32)
        throw std::out_of_range("mask_from_bits: mask length " + plain_text(n) + " is outside 0..32");
    std::string mask;
    for (int octet = 0; octet < 4; ++octet) {
        const int ones = std::clamp(n - 8 * octet, 0, 8);
        if (octet > 0)
            mask += '.';
        mask += mask_octet_texts[static_cast<std::size_t>(ones)];
    }
    return mask;
}

std::string bin_to_dotted(std::string_view text)
{
    std::string_view rest = trim_blanks(text);

    // Binary digits as the window writes them: slices are bytes and no slice needs trimming, so the four
    // numbers can be written straight into one buffer. Every other text takes the general path below. This
    // path keeps the routine within its 50 ns a call (bench/address_bench); keep it when simplifying.
    if (std::all_of(rest.begin(), rest.end(), [](char c) { return is_ascii(c) && c != ' '; })) {
        std::array<char, 20> buffer {};
        char* out = buffer.data();
        for (std::size_t octet = 0; octet < 4; ++octet) {
            const std::size_t start = std::min(rest.size(), 8 * octet);
            if (octet > 0)
                *out++ = '.';
            *out++ = ' ';
            out = std::to_chars(out, buffer.data() + buffer.size(), ascii_bits_value(rest.substr(start, 8))).ptr;
        }
        return std::string(buffer.data(), out);
    }

    std::string dotted;
    for (int octet = 0; octet < 4; ++octet) {
        const std::string_view slice = utf8::first_characters(rest, 8);
        rest.remove_prefix(slice.size());
        if (octet > 0)
            dotted += '.';
        dotted += signed_text(bin_to_dec(slice));
    }
    return dotted;
}

} // namespace kestrin::ip_routines

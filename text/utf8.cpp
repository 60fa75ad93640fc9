/*
 * Checks, counts, slices, encodes, decodes and sanitizes UTF-8 text, and measures its width in
 * terminal columns. valid_sequence_length decides whether the bytes at an offset form one
 * well-formed character, and is_valid, sanitized and display_width all walk text with it or with
 * next_boundary. sanitized keeps valid sequences and replaces each bad byte with the replacement
 * character. one_line and display_width build on sanitizing and on the wide ranges of is_wide.
 */
#include "text/utf8.h"

#include <algorithm>

namespace kestrin::utf8 {

// Returns the length (1 to 4) of the well-formed sequence at `offset`, or 0. It needs offset <
// text.size(). Leads 0xC0, 0xC1, 0xF5 to 0xFF and stray continuation bytes all fall to the final
// else.
std::size_t valid_sequence_length(std::string_view text, std::size_t offset)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    const std::size_t left = text.size() - offset;
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The second byte's range narrows for four leads: E0 80 80 is refused as overlong, ED A0 80 as
    // a surrogate, F0 80 80 80 as overlong and F4 90 80 80 as beyond U+10FFFF.
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is refused before any byte past the end is read.
    if (left < length || byte(1) < low || byte(1) > high)
        return 0;
    // From the third byte on, any continuation byte is allowed; only the second byte has a
    // narrowed range.
    for (std::size_t i = 2; i < length; ++i) {
        if (!is_continuation(text[offset + i]))
            return 0;
    }
    return length;
}

std::size_t character_count(std::string_view text)
{
    // Counts the bytes that are not continuations, plus one when the text opens with a
    // continuation, so a stray leading run still counts as a character: "\x80\x80a" gives 2.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !is_continuation(c); }))
        + (!text.empty() && is_continuation(text.front()) ? 1 : 0);
}

std::size_t offset_of(std::string_view text, std::size_t index)
{
    std::size_t offset = 0;
    // Steps one boundary at a time and stops at the end, so an index past the last character gives
    // an offset of text.size().
    for (; index > 0 && offset < text.size(); --index)
        offset = next_boundary(text, offset);
    return offset;
}

std::string_view character_at(std::string_view text, std::size_t index)
{
    const std::size_t start = offset_of(text, index);
    // An index at or past the end gives an empty view.
    if (start >= text.size())
        return {};
    return text.substr(start, next_boundary(text, start) - start);
}

std::string_view first_characters(std::string_view text, std::size_t count)
{
    return text.substr(0, offset_of(text, count));
}

std::string encode(char32_t code_point)
{
    std::string out;
    // Surrogates and values above 0x10FFFF become the replacement character. 0x20AC takes the
    // three-byte branch and gives E2 82 AC.
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point >= 0xD800 && code_point <= 0xDFFF) {
        out = replacement_character;
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out = replacement_character;
    }
    return out;
}

char32_t decode_single(std::string_view character)
{
    if (character.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(character[0]);
    const std::size_t length = character.size();
    // The view's length picks the lead byte's mask; the bytes are not checked, and an empty view
    // gives 0. "\xC3\xA9" gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t value = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t i = 1; i < length; ++i)
        value = (value << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
    return value;
}

bool is_valid(std::string_view text)
{
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t length = valid_sequence_length(text, offset);
        if (length == 0)
            return false;
        offset += length;
    }
    return true;
}

std::string sanitized(std::string_view bytes)
{
    std::string out;
    // Reserves the input's size, which is a lower bound only, since a replacement may be longer
    // than the byte it replaces.
    out.reserve(bytes.size());
    for (std::size_t offset = 0; offset < bytes.size();) {
        const std::size_t length = valid_sequence_length(bytes, offset);
        // Each bad byte is replaced on its own and the walk moves on by one, so E2 82 followed by
        // 'a' gives two replacement characters and then 'a'.
        if (length == 0) {
            out += replacement_character;
            ++offset;
        } else {
            out.append(bytes.substr(offset, length));
            offset += length;
        }
    }
    return out;
}

namespace {

    // The wide blocks of Unicode's East Asian Width property, coarsely: Hangul Jamo, CJK radicals to Yi,
    // Hangul syllables, CJK compatibility ideographs, vertical and compatibility forms, full-width forms and
    // the supplementary ideographic planes.
    [[nodiscard]] constexpr bool is_wide(char32_t c)
    {
        // The range from 0x2E80 to 0xA4CF counts as wide except for 0x303F.
        return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F)
            || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
            || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    }

}

std::size_t display_width(std::string_view text)
{
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = next_boundary(text, at);
        const std::string_view character = text.substr(at, next - at);
        // A character takes two columns only when it is non-ASCII, valid and in a wide range;
        // every other one takes one, invalid bytes and control characters included.
        width
            += static_cast<unsigned char>(text[at]) >= 0x80 && is_valid(character) && is_wide(decode_single(character))
            ? 2
            : 1;
        at = next;
    }
    return width;
}

std::string one_line(std::string_view bytes)
{
    constexpr std::string_view hex_digits = "0123456789ABCDEF";
    std::string line;
    // Sanitizing first means every byte at or above 0x80 that reaches the switch is part of valid
    // UTF-8 and is copied as it is.
    for (const char c : sanitized(bytes)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n':
            line += "\\n";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\r':
            line += "\\r";
            break;
        case '"':
        case '\\':
            line.append({ '\\', c });
            break;
        default:
            // Other control bytes and DEL become \x with two uppercase hex digits, so ESC (0x1B)
            // gives \x1B.
            if (byte < 0x20 || byte == 0x7F)
                line.append("\\x").append({ hex_digits[byte >> 4], hex_digits[byte & 0xF] });
            else
                line += c;
        }
    }
    return line;
}

} // namespace kestrin::utf8

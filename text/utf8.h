// Counts and slices UTF-8 text by Unicode characters, so that no caller cuts a
// character in half. Knows nothing of numbers or addresses.
//
// A character starts at every byte that is not a continuation byte (10xxxxxx),
// and at byte 0. For valid UTF-8 that is exactly one Unicode character; for
// invalid bytes the split is still defined and never reads past the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrin::utf8 {

inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

[[nodiscard]] constexpr bool is_continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The byte offset just past the character that starts at `offset`.
[[nodiscard]] constexpr std::size_t next_boundary(std::string_view text, std::size_t offset)
{
    ++offset;
    while (offset < text.size() && is_continuation(text[offset]))
        ++offset;
    return offset;
}

// The byte offset where the last character of a non-empty text starts.
[[nodiscard]] constexpr std::size_t last_boundary(std::string_view text)
{
    std::size_t offset = text.size() - 1;
    while (offset > 0 && is_continuation(text[offset]))
        --offset;
    return offset;
}

[[nodiscard]] std::size_t character_count(std::string_view text);

// The byte offset where character `index` (counted from 0) starts; the text's
// size when the text has no such character.
[[nodiscard]] std::size_t offset_of(std::string_view text, std::size_t index);

// Character `index` (counted from 0), or the empty text past the end.
[[nodiscard]] std::string_view character_at(std::string_view text, std::size_t index);

// The first `count` characters, or the whole text when it is shorter.
[[nodiscard]] std::string_view first_characters(std::string_view text, std::size_t count);

// The UTF-8 form of a code point; U+FFFD for a surrogate or a value above U+10FFFF.
[[nodiscard]] std::string encode(char32_t code_point);

// The code point of a text that holds exactly one valid UTF-8 character.
[[nodiscard]] char32_t decode_single(std::string_view character);

[[nodiscard]] bool is_valid(std::string_view text);

// The length of the valid UTF-8 character at `offset`, or 0 when the bytes there are not one (an invalid
// or overlong form, a surrogate, past U+10FFFF, or cut short by the text's end).
[[nodiscard]] std::size_t valid_sequence_length(std::string_view text, std::size_t offset);

// The text with every invalid byte sequence replaced by U+FFFD.
[[nodiscard]] std::string sanitized(std::string_view bytes);

// The text as one line that cannot drive a terminal, for quoting the user's text in a message: invalid byte
// sequences become U+FFFD, and control characters, quotes and backslashes are escaped as in C (\n, \t, \",
// \\, \x1B).
[[nodiscard]] std::string one_line(std::string_view bytes);

// The columns a terminal gives the text: two for an East Asian wide or full-width character (Chinese,
// Japanese, Korean, the full-width forms), one for any other character, invalid bytes included.
[[nodiscard]] std::size_t display_width(std::string_view text);

} // namespace kestrin::utf8

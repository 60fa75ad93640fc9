// Moves between octet numbers, texts of binary digits and dotted addresses, and writes the mask for a
// mask length. Every bit is a character; a character other than "1" counts as a zero bit. Texts are
// UTF-8 and every position counts characters, not bytes. Number formatting is left to number_text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrin::ip_routines {

// Entry k: the decimal value of an octet whose k highest bits are one.
inline constexpr std::array<std::string_view, 9> mask_octet_texts {
    "0",
    "128",
    "192",
    "224",
    "240",
    "248",
    "252",
    "254",
    "255",
};

struct NibbleText {
    char digit;
    std::string_view nibble;
};

inline constexpr std::array<NibbleText, 16> nibble_texts { {
    { '0', "0000" },
    { '1', "0001" },
    { '2', "0010" },
    { '3', "0011" },
    { '4', "0100" },
    { '5', "0101" },
    { '6', "0110" },
    { '7', "0111" },
    { '8', "1000" },
    { '9', "1001" },
    { 'A', "1010" },
    { 'B', "1011" },
    { 'C', "1100" },
    { 'D', "1101" },
    { 'E', "1110" },
    { 'F', "1111" },
} };

// Reads the first eight characters at most, blanks at the end not counted, as a binary number whose last
// character weighs 1: "101" gives 5, "1111111 " gives 127, and a longer text is read from its first eight.
[[nodiscard]] std::int16_t bin_to_dec(std::string_view text);

// Eight binary digits, most significant first, built from the first and last digit of hex_text(n): for
// 0..255 the octet's bits; -1 gives "11111111", -5 gives "11111011".
[[nodiscard]] std::string dec_to_bin(std::int16_t n);

// The four binary digits of the last character of the trimmed text, looked up exactly in nibble_texts
// (upper case only); the empty text when there is none.
[[nodiscard]] std::string hex_to_nibble(std::string_view text);

// The mask for a length of 0..32 in dotted decimal without blanks: 20 gives "255.255.240.0". Any other
// length throws std::out_of_range naming it.
[[nodiscard]] std::string mask_from_bits(std::int16_t n);

// The trimmed text read as four slices of up to eight characters, each written by signed_text and joined by
// ".": " 192. 168. 1. 0". A short text gives zero octets; characters after the 32nd are ignored.
[[nodiscard]] std::string bin_to_dotted(std::string_view text);

} // namespace kestrin::ip_routines

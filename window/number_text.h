// Writes numbers as the window shows them and reads back the number at the start
// of a text. Knows nothing of bits or addresses; ip_routines builds on these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// A non-negative value gets one leading blank where a minus sign would stand: 16 gives " 16", -3 gives "-3".
[[nodiscard]] std::string signed_text(std::int16_t x);

// The digits alone, a minus sign before a negative value.
[[nodiscard]] std::string plain_text(std::int16_t x);

// A whole number of magnitude below 2^53 is written as an integer (16777214 gives "16777214"): no decimal
// point, no exponent. Any other value is written in the shortest form that reads back to it.
[[nodiscard]] std::string plain_text(double x);

// The value of the decimal number at the start of a text.
//
// A run of decimal digits (leading zeros allowed, any length) gives its value, correctly rounded; the empty
// text and a single character that is not a digit give 0. Any other text is read the usual way: optional
// ASCII white space, an optional sign, digits with an optional fraction ("12.5", ".5", "5."), and an optional
// exponent ("1e3"); reading stops at the first character that does not fit, and a text with no digit where
// the number should begin gives 0. So " 12 " gives 12, "12abc" 12, "-1" -1, "0x1F" 0, and "nan", "inf",
// full-width digits or any other non-ASCII text give 0. A value too large for a double gives plus or minus
// infinity; one too small gives zero. Never fails.
[[nodiscard]] double leading_value(std::string_view text);

// Rounds half to even; nothing when the result lies outside -32768..32767 or x is not a number.
[[nodiscard]] std::optional<std::int16_t> rounded_int16(double x);

// As rounded_int16, but a result outside the 16-bit range throws std::overflow_error naming the value.
[[nodiscard]] std::int16_t round_to_int16(double x);

// Upper-case hexadecimal without leading zeros; a negative value gives the four digits of its 16-bit two's
// complement: -1 gives "FFFF".
[[nodiscard]] std::string hex_text(std::int16_t n);

} // namespace kestrin

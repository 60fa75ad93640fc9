/*
 * Turns numbers into the text the window shows and reads numbers back out of typed text, built on
 * std::to_chars and std::from_chars. leading_value takes a fast path for short digit runs and
 * hands everything else to general_leading_value, which scans the number's extent itself and uses
 * the two exponent helpers only when from_chars reports a value out of range. rounded_int16
 * underlies round_to_int16, and shortest_text also words the overflow message.
 */
#include "window/number_text.h"

#include "text/text_ops.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace kestrin {

namespace {

    std::string integer_text(long long value)
    {
        // 24 characters hold any long long, "-9223372036854775808" being 20; result.ptr marks
        // where the digits end.
        std::array<char, 24> buffer {};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
        return std::string(buffer.data(), result.ptr);
    }

    std::string shortest_text(double value)
    {
        // With no format given, to_chars writes the shortest text that reads back to the same
        // double.
        std::array<char, 32> buffer {};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
        return std::string(buffer.data(), result.ptr);
    }

    // Decimal exponent of the first significant digit of a mantissa such as "000.0012" (-3) or "120" (2).
    long long leading_digit_exponent(std::string_view mantissa)
    {
        // "000.0012": the point is at 3 and the first non-zero digit at 6, giving -(6-3) = -3.
        // This is only reached after a range error, which an all-zero mantissa cannot raise, so a
        // non-zero digit is always found.
        const auto point = mantissa.find('.');
        const auto first = mantissa.find_first_of("123456789");
        if (point == std::string_view::npos)
            return static_cast<long long>(mantissa.size() - first) - 1;
        if (first < point)
            return static_cast<long long>(point - first) - 1;
        return -static_cast<long long>(first - point);
    }

    // The explicit exponent of a number such as "e-12", held within a range where no sum below overflows.
    long long saturated_exponent(std::string_view exponent)
    {
        if (exponent.empty())
            return 0;
        // Index 0 holds the 'e' or 'E'. Capping at 10^9 keeps value * 10 and the later sum far
        // inside long long.
        std::size_t i = 1;
        bool negative = false;
        if (exponent[i] == '+' || exponent[i] == '-')
            negative = exponent[i++] == '-';
        long long value = 0;
        for (; i < exponent.size(); ++i)
            value = std::min(value * 10 + (exponent[i] - '0'), 1'000'000'000LL);
        return negative ? -value : value;
    }

    double general_leading_value(std::string_view text)
    {
        std::size_t pos = 0;
        while (pos < text.size() && is_ascii_white_space(text[pos]))
            ++pos;
        bool negative = false;
        // The sign is taken off here and put back at the end, because from_chars rejects a leading
        // '+'.
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            negative = text[pos++] == '-';

        const std::size_t mantissa_begin = pos;
        std::size_t digit_count = 0;
        while (pos < text.size() && is_ascii_digit(text[pos]))
            ++pos, ++digit_count;
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            while (pos < text.size() && is_ascii_digit(text[pos]))
                ++pos, ++digit_count;
        }
        if (digit_count == 0)
            return 0.0;
        const std::size_t mantissa_end = pos;

        // An exponent counts only if a digit follows it, so "5e" and "5e+" read as 5.
        if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
            std::size_t exponent_pos = pos + 1;
            if (exponent_pos < text.size() && (text[exponent_pos] == '+' || text[exponent_pos] == '-'))
                ++exponent_pos;
            if (exponent_pos < text.size() && is_ascii_digit(text[exponent_pos])) {
                while (exponent_pos < text.size() && is_ascii_digit(text[exponent_pos]))
                    ++exponent_pos;
                pos = exponent_pos;
            }
        }

        const std::string_view number = text.substr(mantissa_begin, pos - mantissa_begin);
        double value = 0.0;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
        // Out of range, the order of magnitude decides the result: "1e400" gives 0 + 400 > 0, so
        // infinity; "0.001e-400" gives -3 - 400, so zero.
        if (result.ec == std::errc::result_out_of_range) {
            const std::string_view mantissa = text.substr(mantissa_begin, mantissa_end - mantissa_begin);
            const long long magnitude
                = leading_digit_exponent(mantissa) + saturated_exponent(number.substr(mantissa.size()));
            value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        } else if (result.ec != std::errc {}) {
            value = 0.0;
        }
        return negative ? -value : value;
    }

}

std::string signed_text(std::int16_t x)
{
    // Only element 0 is a blank. A non-negative value is written from index 1, leaving that blank;
    // a negative one overwrites it with its minus sign. "-32768" needs 6 of the 8 characters.
    std::array<char, 8> buffer { ' ' };
    char* const first = x >= 0 ? buffer.data() + 1 : buffer.data();
    const auto result = std::to_chars(first, buffer.data() + buffer.size(), x);
    return std::string(buffer.data(), result.ptr);
}

std::string plain_text(std::int16_t x)
{
    return integer_text(x);
}

std::string plain_text(double x)
{
    constexpr double exact_integer_limit = 9007199254740992.0; // 2^53
    // Below 2^53 every whole double converts to long long exactly; -0.0 passes the test and is
    // written as "0".
    if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < exact_integer_limit)
        return integer_text(static_cast<long long>(x));
    return shortest_text(x);
}

double leading_value(std::string_view text)
{
    // Typed octets are short digit runs: read them exactly without the general scanner. This path keeps the
    // routine within its 50 ns a call (bench/address_bench); keep it when simplifying.
    if (text.size() <= 15) {
        // At most 15 digits stay below 10^15 < 2^53, so the uint64 neither overflows nor loses
        // precision when converted to double. The empty text leaves value at 0.
        std::uint64_t value = 0;
        bool digits_only = true;
        for (const char c : text) {
            if (!is_ascii_digit(c)) {
                digits_only = false;
                break;
            }
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (digits_only)
            return static_cast<double>(value);
    }
    return general_leading_value(text);
}

std::optional<std::int16_t> rounded_int16(double x)
{
    // The negated test also turns away NaN, whose comparisons are all false, and the loose bounds
    // keep floor and fmod on small values.
    if (!(x > -40000.0 && x < 40000.0))
        return std::nullopt;
    const double floor = std::floor(x);
    const double fraction = x - floor;
    double rounded = floor;
    // Ties go to the even neighbour: 2.5 stays 2, 3.5 becomes 4, and -2.5 has floor -3, which is
    // odd, so it becomes -2. 32767.5 rounds to 32768 and is refused below.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        rounded = floor + 1.0;
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::int16_t round_to_int16(double x)
{
    if (const auto rounded = rounded_int16(x))
        return *rounded;
    throw std::overflow_error("round_to_int16: " + shortest_text(x) + " rounds outside -32768..32767");
}

std::string hex_text(std::int16_t n)
{
    // The two's complement of a negative value always has four digits, so one rule covers both signs.
    constexpr std::string_view digits = "0123456789ABCDEF";
    auto value = static_cast<std::uint16_t>(n);
    std::array<char, 4> buffer {};
    std::size_t start = buffer.size();
    // A do-while, so 0 still writes one digit "0"; a 16-bit value needs at most the 4 places. 255
    // gives "FF".
    do {
        buffer[--start] = digits[value & 0xF];
        value = static_cast<std::uint16_t>(value >> 4);
    } while (value != 0);
    return std::string(buffer.data() + start, buffer.size() - start);
}

} // namespace kestrin

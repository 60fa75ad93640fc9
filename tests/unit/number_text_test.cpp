/*
 * Pins down the number text helpers with table-driven cases: signed_text and plain_text turn int16
 * and double values into text, leading_value reads the longest leading decimal number from any
 * text, round_to_int16 and rounded_int16 round half to even and differ only in reporting overflow
 * by exception or by an empty optional, and hex_text writes upper-case hexadecimal. Each loop
 * wraps its check in SCOPED_TRACE so a failure names its input, and the tests share no state.
 */
#include "window/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>

using namespace kestrin;

// A blank stands where a minus would be, so equal magnitudes get equal widths: 32767 becomes the
// six characters " 32767", just as -32768 becomes "-32768".
TEST(SignedText, PutsOneBlankBeforeANonNegativeNumber)
{
    struct Case {
        std::int16_t value;
        std::string expected;
    };
    const Case cases[] = {
        { 0, " 0" },
        { 1, " 1" },
        { 16, " 16" },
        { 255, " 255" },
        { 32767, " 32767" },
        { -3, "-3" },
        { -32768, "-32768" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(signed_text(c.value), c.expected);
    }
}

TEST(PlainText, WritesIntegersWithoutBlankOrGrouping)
{
    struct Case {
        std::int16_t value;
        std::string expected;
    };
    const Case cases[] = { { 0, "0" }, { 24, "24" }, { 255, "255" }, { -7, "-7" }, { 32767, "32767" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(plain_text(c.value), c.expected);
    }
}

TEST(PlainText, WritesWholeRealsAsIntegers)
{
    struct Case {
        double value;
        std::string expected;
    };
    // Negative zero prints without a sign, and whole values far outside int16, up to 4294967294,
    // print with no fraction or exponent.
    const Case cases[] = {
        { 0.0, "0" },
        { -0.0, "0" },
        { 2.0, "2" },
        { 254.0, "254" },
        { 65534.0, "65534" },
        { 16777214.0, "16777214" },
        { 4294967294.0, "4294967294" },
        { -1.0, "-1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(plain_text(c.value), c.expected);
    }
}

TEST(PlainText, WritesEveryPowerOfTwoMinusTwoUpToTwentyFourBitsExactly)
{
    for (int bits = 1; bits <= 24; ++bits) {
        // 2^bits - 2 is exact in a double for every bits here, so the long cast and std::to_string
        // give the exact expected digits; bits = 24 gives 16777214.
        const double value = std::pow(2.0, bits) - 2.0;
        EXPECT_EQ(plain_text(value), std::to_string(static_cast<long>(value))) << bits;
    }
}

TEST(PlainText, WritesOtherRealsInTheirShortestForm)
{
    EXPECT_EQ(plain_text(2.5), "2.5");
    EXPECT_EQ(plain_text(std::numeric_limits<double>::infinity()), "inf");
}

TEST(LeadingValue, ReadsTheTextsThatTypingProduces)
{
    struct Case {
        std::string text;
        double expected;
    };
    // Input with no leading digit, a lone sign or point included, reads as 0; leading zeros drop,
    // so "007" is 7, and the 18-digit case passes when both sides round to the same nearest
    // double.
    const Case cases[] = {
        { "", 0 },
        { ".", 0 },
        { "a", 0 },
        { " ", 0 },
        { "+", 0 },
        { "-", 0 },
        { "\b", 0 },
        { "\r", 0 },
        { "0", 0 },
        { "7", 7 },
        { "9", 9 },
        { "192", 192 },
        { "007", 7 },
        { "256", 256 },
        { "99999", 99999 },
        { "000000000000000000000000000001", 1 },
        { "123456789012345678", 123456789012345678.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leading_value(c.text), c.expected);
    }
}

TEST(LeadingValue, GivesZeroForEverySingleNonDigitCharacter)
{
    // Covers all 128 ASCII codes, NUL included: code '7' gives '7' - '0' = 7, and every non-digit,
    // 'e' and the signs too, gives 0.
    for (int code = 0; code < 128; ++code) {
        const std::string text(1, static_cast<char>(code));
        const bool digit = code >= '0' && code <= '9';
        EXPECT_EQ(leading_value(text), digit ? code - '0' : 0.0) << code;
    }
}

TEST(LeadingValue, ReadsTheLongestLeadingNumberOfAnyOtherText)
{
    struct Case {
        std::string text;
        double expected;
    };
    // Leading whitespace is skipped and the scan stops at the first character that cannot extend
    // the number, so "1e+" leaves its incomplete exponent unread and gives 1. Hex, nan and inf
    // spellings, doubled or detached signs and the non-ASCII byte sequences read as 0; the NUL
    // cases are built with explicit lengths so the NUL really is in the text, where it ends the
    // number like any other non-digit.
    const Case cases[] = {
        { " 12 ", 12 },
        { "\t 12", 12 },
        { "12abc", 12 },
        { "-1", -1 },
        { "+5", 5 },
        { "-32768.5", -32768.5 },
        { "12.75x", 12.75 },
        { ".5", 0.5 },
        { "5.", 5 },
        { "1e3", 1000 },
        { "1E+2z", 100 },
        { "2e-1", 0.2 },
        { "1e", 1 },
        { "1e+", 1 },
        { "0x1F", 0 },
        { "nan", 0 },
        { "inf", 0 },
        { "-inf", 0 },
        { "infinity", 0 },
        { "1 2", 1 },
        { "--1", 0 },
        { "- 1", 0 },
        { "\xEF\xBC\x91\xEF\xBC\x92", 0 },
        { "子网", 0 },
        { "\xF0\x9F\x98\x80", 0 },
        { std::string("12\0"
                      "34",
              5),
            12 },
        { std::string("\0"
                      "7",
              2),
            0 },
        { "12\n34", 12 },
        { "0.000000000000000000001", 1e-21 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leading_value(c.text), c.expected);
    }
}

TEST(LeadingValue, GivesInfinityOrZeroBeyondTheRangeOfADouble)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        std::string text;
        double expected;
    };
    // Appended, not added: GCC 12 warns, wrongly, of a copy out of bounds in operator+ on a temporary string.
    const auto joined = [](std::initializer_list<std::string> parts) {
        std::string whole;
        for (const std::string& part : parts)
            whole += part;
        return whole;
    };
    // Overflow reads as a signed infinity and underflow as 0, while a mantissa and exponent that
    // meet in range read exactly: 0.0001e310 is 1e306. Ten thousand leading zeros before 42 still
    // give 42.
    const Case cases[] = {
        { "1e400", infinity },
        { "-1e400", -infinity },
        { "1e-400", 0.0 },
        { "-1e-400", 0.0 },
        { "0.0001e310", 1e306 },
        { "1000e-310", 1e-307 },
        { "1e99999999999999999999999", infinity },
        { "1e-99999999999999999999999", 0.0 },
        { std::string(10'000, '9'), infinity },
        { joined({ "-", std::string(10'000, '1') }), -infinity },
        { joined({ std::string(10'000, '0'), "42" }), 42 },
        { joined({ "0.", std::string(10'000, '0'), "1" }), 0.0 },
    };
    for (const auto& c : cases) {
        // Only 40 characters go into the trace so the long inputs do not flood a failure.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(leading_value(c.text), c.expected);
    }
}

TEST(LeadingValue, AgreesWithIntegerArithmeticOnDigitRuns)
{
    // Every run up to 2^53 must be exact, whether the short path or the general reader takes it.
    for (std::uint64_t value = 1; value < (1ULL << 53); value = value * 3 + 1) {
        const std::string digits = std::to_string(value);
        EXPECT_EQ(leading_value(digits), static_cast<double>(value)) << digits;
        EXPECT_EQ(leading_value(digits + "x"), static_cast<double>(value)) << digits;
    }
}

TEST(RoundToInt16, RoundsHalfToEven)
{
    struct Case {
        double value;
        std::int16_t expected;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -32767.5 gives -32768;
    // 0.49999999999999994, the largest double below 0.5, gives 0, where floor(x + 0.5) would give
    // 1.
    const Case cases[] = {
        { 255, 255 },
        { 2.5, 2 },
        { 3.5, 4 },
        { 254.5, 254 },
        { 255.5, 256 },
        { -2.5, -2 },
        { 0.5, 0 },
        { -0.5, 0 },
        { 1.5, 2 },
        { 12.7, 13 },
        { 12.49, 12 },
        { -12.7, -13 },
        { 32767.4, 32767 },
        { -32768.5, -32768 },
        { -32767.5, -32768 },
        { 0.49999999999999994, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(round_to_int16(c.value), c.expected);
        EXPECT_EQ(rounded_int16(c.value), c.expected);
    }
}

TEST(RoundToInt16, FailsWithAnOverflowThatNamesTheValue)
{
    // Fails whenever the rounded result leaves -32768..32767, so 32767.5 (rounding to 32768) fails
    // while -32768.5 above rounds to even -32768 and passes; NaN and the infinities fail too.
    const double failing[] = {
        32767.5,
        32768,
        -32768.6,
        -32769,
        1e300,
        -1e300,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (const double value : failing) {
        SCOPED_TRACE(value);
        EXPECT_EQ(rounded_int16(value), std::nullopt);
        // Stays empty when the throw comes before the assignment.
        std::optional<std::int16_t> escaped;
        try {
            escaped = round_to_int16(value);
            ADD_FAILURE() << "no overflow";
        } catch (const std::overflow_error& error) {
            EXPECT_NE(std::string(error.what()).find("round_to_int16"), std::string::npos);
        }
        EXPECT_FALSE(escaped.has_value());
    }
    try {
        (void)round_to_int16(-32768.6);
    } catch (const std::overflow_error& error) {
        EXPECT_NE(std::string(error.what()).find("-32768.6"), std::string::npos) << error.what();
    }
}

TEST(HexText, WritesUpperCaseDigitsAndTwosComplementForNegatives)
{
    struct Case {
        std::int16_t value;
        std::string expected;
    };
    // Negatives show as 16-bit two's complement: -5 is 65536 - 5 = 65531 = FFFB; there is no zero
    // padding, so 5 stays "5".
    const Case cases[] = {
        { 0, "0" },
        { 5, "5" },
        { 9, "9" },
        { 10, "A" },
        { 15, "F" },
        { 16, "10" },
        { 192, "C0" },
        { 255, "FF" },
        { 256, "100" },
        { 32767, "7FFF" },
        { -1, "FFFF" },
        { -5, "FFFB" },
        { -256, "FF00" },
        { -32768, "8000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(hex_text(c.value), c.expected);
    }
}

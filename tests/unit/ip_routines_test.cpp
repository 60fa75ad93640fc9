/*
 * Tests the window's text routines: reading binary text into an octet, writing octets as binary,
 * turning hexadecimal digits into nibbles, writing masks, and slicing 32 binary digits into a
 * dotted address. Fixed tables pin each routine's edge cases: blanks, non-binary characters,
 * multi-byte UTF-8 characters and out-of-range lengths. Arithmetic worked out apart then checks
 * the same routines over every octet, every mask length and random texts.
 */
#include "window/ip_routines.h"

#include "tests/support/reference_arithmetic.h"

#include <gtest/gtest.h>

#include <bitset>
#include <optional>
#include <stdexcept>
#include <string>

using namespace kestrin::ip_routines;

// Blanks at the end are dropped, so "101  " is 5, not 20. A blank or any other non-'1' character
// inside counts as a 0 digit: "12" reads as binary 10, which is 2. Only the first eight characters
// count, so "1100000010101000" gives 192.
TEST(BinToDec, ReadsAtMostTheFirstEightCharactersAsBinary)
{
    struct Case {
        std::string text;
        std::int16_t expected;
    };
    const Case cases[] = {
        { "101", 5 },
        { "11000000", 192 },
        { "11111111", 255 },
        { "00000001", 1 },
        { "", 0 },
        { "1", 1 },
        { "1100000010101000", 192 },
        { "0000000100000000", 1 },
        { "101  ", 5 },
        { "1111111 ", 127 },
        { "1x1", 5 },
        { "1 1", 5 },
        { "12", 2 },
        { "        ", 0 },
        { "111111111111111111111111111111111111", 255 },
        // Characters, not bytes: each of these counts as one non-"1" digit.
        { "1中1", 5 },
        { "1\xF0\x9F\x98\x80", 2 },
        { "中中中中中中中1", 1 },
        { "中中中中中中中中1", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bin_to_dec(c.text), c.expected);
    }
}

TEST(DecToBin, WritesEightBinaryDigits)
{
    struct Case {
        std::int16_t value;
        std::string expected;
    };
    // For example, -256 is FF00 in four hexadecimal digits, and its first F and last 0 give
    // 11110000.
    const Case cases[] = {
        { 0, "00000000" },
        { 5, "00000101" },
        { 10, "00001010" },
        { 15, "00001111" },
        { 16, "00010000" },
        { 192, "11000000" },
        { 255, "11111111" },
        // Negative values take the first and last of their four hexadecimal digits.
        { -1, "11111111" },
        { -5, "11111011" },
        { -32768, "10000000" },
        { -256, "11110000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(dec_to_bin(c.value), c.expected);
    }
}

TEST(DecToBin, RoundTripsEveryOctetThroughBinToDec)
{
    // Every octet from 0 to 255 is checked against std::bitset and read back, catching any value
    // the table above misses.
    for (std::int16_t value = 0; value <= 255; ++value) {
        const std::string bits = dec_to_bin(value);
        EXPECT_EQ(bits, std::bitset<8>(static_cast<unsigned long>(value)).to_string());
        EXPECT_EQ(bin_to_dec(bits), value);
    }
}

TEST(HexToNibble, LooksUpTheLastCharacterExactly)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // " 7 " shows that the surrounding blanks are dropped first. "a" gives nothing because only
    // upper-case digits are in the table, and "7中" gives nothing because its last character is 中.
    const Case cases[] = {
        { "A", "1010" },
        { "7", "0111" },
        { " 7 ", "0111" },
        { "1F", "1111" },
        { "10", "0000" },
        { "F", "1111" },
        { "a", "" },
        { "G", "" },
        { "", "" },
        { "   ", "" },
        { "7中", "" },
        { "中", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hex_to_nibble(c.text), c.expected);
    }
}

TEST(MaskFromBits, WritesTheMaskOfEveryLength)
{
    struct Case {
        std::int16_t length;
        std::string expected;
    };
    const Case cases[] = {
        { 0, "0.0.0.0" },
        { 1, "128.0.0.0" },
        { 8, "255.0.0.0" },
        { 9, "255.128.0.0" },
        { 16, "255.255.0.0" },
        { 20, "255.255.240.0" },
        { 24, "255.255.255.0" },
        { 25, "255.255.255.128" },
        { 30, "255.255.255.252" },
        { 32, "255.255.255.255" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(mask_from_bits(c.length), c.expected);
    }
}

TEST(MaskFromBits, AgreesWithShiftedIntegersForEveryLength)
{
    for (std::int16_t length = 0; length <= 32; ++length) {
        EXPECT_EQ(mask_from_bits(length), kestrin::reference::dotted(kestrin::reference::mask_of(length))) << length;
    }
}

TEST(MaskFromBits, FailsOutsideZeroToThirtyTwoNamingTheLength)
{
    for (const std::int16_t length :
        { std::int16_t { 33 }, std::int16_t { -1 }, std::int16_t { 32767 }, std::int16_t { -32768 } }) {
        // Holds a returned value, so a length that returns instead of throwing fails twice: by
        // ADD_FAILURE and by the check after the catch.
        std::optional<std::string> escaped;
        try {
            escaped = mask_from_bits(length);
            ADD_FAILURE() << "no failure for " << length;
        } catch (const std::out_of_range& error) {
            EXPECT_NE(std::string(error.what()).find(std::to_string(length)), std::string::npos) << error.what();
        }
        EXPECT_FALSE(escaped.has_value());
    }
}

TEST(BinToDotted, WritesFourSlicesWithALeadingBlankEach)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // Blanks at both ends of the whole text are dropped, then each slice of eight characters is
    // read by bin_to_dec. "11000000101010001111" slices into 11000000, 10101000 and 1111, giving
    // 192, 168 and 15, and the missing fourth slice is 0.
    const Case cases[] = {
        { "11000000101010000000000100000000", " 192. 168. 1. 0" },
        { std::string(32, '0'), " 0. 0. 0. 0" },
        { std::string(32, '1'), " 255. 255. 255. 255" },
        { "00001010000000000000000000000001", " 10. 0. 0. 1" },
        { "11000000101010001111", " 192. 168. 15. 0" },
        { std::string(40, '1'), " 255. 255. 255. 255" },
        { "", " 0. 0. 0. 0" },
        { "  11000000101010000000000100000001  ", " 192. 168. 1. 1" },
        { "1中000000101010000000000100000000", " 128. 168. 1. 0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bin_to_dotted(c.text), c.expected);
    }
}

TEST(Tables, HoldTheMaskOctetsAndNibbles)
{
    for (std::size_t ones = 0; ones <= 8; ++ones) {
        // The octet with that many leading ones: for 3 ones, 0xFF00 >> 3 is 0x1FE0, whose low byte
        // 0xE0 is 224.
        const unsigned value = (0xFF00u >> ones) & 0xFFu;
        EXPECT_EQ(mask_octet_texts[ones], std::to_string(value)) << ones;
    }
    for (std::size_t index = 0; index < nibble_texts.size(); ++index) {
        EXPECT_EQ(nibble_texts[index].digit, "0123456789ABCDEF"[index]);
        EXPECT_EQ(nibble_texts[index].nibble, std::bitset<4>(index).to_string());
    }
}

TEST(BinToDotted, AgreesWithBinToDecOverEachSliceForAnyText)
{
    // The reference reads the slices one by one as the routine is defined; random texts mix digits, blanks,
    // other ASCII and multi-byte characters so that both the digit-only and the general path are compared.
    const std::string alphabet[] = { "0", "1", "1", "0", " ", "x", "中", "\xF0\x9F\x98\x80" };
    std::uint32_t seed = 12345;
    // A fixed seed makes every run see the same texts.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const std::size_t length = next() % 40;
        // Even rounds draw only "0" and "1", the first two entries; odd rounds draw from all
        // eight.
        const std::size_t variety = round % 2 == 0 ? 2 : std::size(alphabet);
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[(next() >> 8) % variety];

        std::string_view rest = text;
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        while (!rest.empty() && rest.back() == ' ')
            rest.remove_suffix(1);
        std::string expected;
        for (int octet = 0; octet < 4; ++octet) {
            std::size_t bytes = 0;
            // Steps one character at a time: a lead byte, then any continuation bytes, whose top
            // two bits are 10. A slice is therefore eight characters, not eight bytes, and "中"
            // counts as one character though it is three bytes.
            for (int character = 0; character < 8 && bytes < rest.size(); ++character) {
                ++bytes;
                while (bytes < rest.size() && (static_cast<unsigned char>(rest[bytes]) & 0xC0) == 0x80)
                    ++bytes;
            }
            // The first slice is preceded by a blank, the others by ". ", matching the leading
            // blank the routine writes before each slice.
            expected += (octet > 0 ? ". " : " ") + std::to_string(bin_to_dec(rest.substr(0, bytes)));
            rest.remove_prefix(bytes);
        }
        ASSERT_EQ(bin_to_dotted(text), expected) << text;
    }
}

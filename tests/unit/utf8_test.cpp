/*
 * Checks the utf8 helpers: counting and slicing by character, how stray or cut-short bytes are
 * grouped, encoding of code points, and sanitizing, which must turn any bytes into text that
 * is_valid accepts.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrin;

TEST(Utf8, CountsAndSlicesByCharacter)
{
    const std::string text = "a中\xF0\x9F\x98\x80z"; // 1 + 3 + 4 + 1 bytes
    EXPECT_EQ(utf8::character_count(text), 4u);
    EXPECT_EQ(utf8::character_at(text, 1), "中");
    EXPECT_EQ(utf8::character_at(text, 2), "\xF0\x9F\x98\x80");
    // Index 4 is one past the last of the four characters, so the result is empty; likewise a
    // count above 4 in first_characters gives back the whole text.
    EXPECT_EQ(utf8::character_at(text, 4), "");
    EXPECT_EQ(utf8::first_characters(text, 2), "a中");
    EXPECT_EQ(utf8::first_characters(text, 9), text);
    // The last character starts after 1 + 3 + 4 = 8 bytes.
    EXPECT_EQ(utf8::offset_of(text, 3), 8u);
}

TEST(Utf8, SplitsInvalidBytesWithoutReadingPastTheEnd)
{
    const std::string stray = "\x80\x80"
                              "a\xE4";
    EXPECT_EQ(utf8::character_count(stray), 3u);
    // The two stray continuation bytes come back as one character and the final byte stands alone,
    // because the string ends before the sequence it starts, so the count is 3.
    EXPECT_EQ(utf8::character_at(stray, 0), "\x80\x80");
    EXPECT_EQ(utf8::character_at(stray, 2), "\xE4");
}

TEST(Utf8, EncodesScalarValuesAndReplacesTheRest)
{
    struct Case {
        char32_t code_point;
        std::string expected;
    };
    const Case cases[] = {
        { U'0', "0" },
        { 0x7F, "\x7F" },
        { 0xE9, "\xC3\xA9" },
        { 0x4E2D, "中" },
        { 0x1F600, "\xF0\x9F\x98\x80" },
        { 0xD800, "\xEF\xBF\xBD" },
        { 0x110000, "\xEF\xBF\xBD" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.code_point));
        EXPECT_EQ(utf8::encode(c.code_point), c.expected);
        // Cases that encode to the replacement character skip the round trip, because several
        // inputs share that output and the input can't be recovered from it.
        if (c.expected != utf8::replacement_character) {
            EXPECT_EQ(utf8::decode_single(c.expected), c.code_point);
        }
    }
}

TEST(Utf8, SanitizingReplacesEachInvalidByteAndKeepsValidText)
{
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        { "plain 中文", "plain 中文" },
        { "a\xFF"
          "b",
            "a\xEF\xBF\xBD"
            "b" },
        { "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD" }, // overlong
        { "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" }, // surrogate
        { "\xE4\xB8", "\xEF\xBF\xBD\xEF\xBF\xBD" }, // cut short
        { std::string("\0", 1), std::string("\0", 1) },
    };
    for (const auto& c : cases) {
        const std::string result = utf8::sanitized(c.bytes);
        EXPECT_EQ(result, c.expected);
        // Each rejected byte gets its own replacement, so the three-byte surrogate case becomes
        // three of them, while a NUL byte passes through unchanged.
        EXPECT_TRUE(utf8::is_valid(result));
    }
    EXPECT_FALSE(utf8::is_valid("\xF5\x80\x80\x80"));
}

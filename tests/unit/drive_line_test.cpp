/*
 * Checks the one-line text form of the user actions that drive the window. read_drive_line turns a
 * line into a DriveLineReading holding an action, nothing for a blank or comment line, or an error
 * naming why; drive_line writes an action back as a line, or nothing when no line can carry it.
 * Every written line must read back as the same action, over a table with a row for each action
 * kind, over every code point and over every pasted byte. A last test performs a Dump on a started
 * window model and expects no change.
 */
#include "model_observation.h"
#include "tests/support/started_window.h"
#include "tools/drive_line.h"
#include "window/user_action.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrin;
using namespace kestrin::testing;
using namespace std::literals;

// Each row: a line, the action it names, and the line that action is written as, which must read back to it.
TEST(UserAction, ReadsAndWritesTheLineOfEveryKind)
{
    // Scroll amounts beyond the range of long long are clamped to its limits rather than refused.
    constexpr long long largest = std::numeric_limits<long long>::max();
    constexpr long long smallest = std::numeric_limits<long long>::min();
    struct Case {
        std::string_view line;
        UserAction action;
        std::string_view written;
    };
    // A key is one character, or # and a decimal code point with an optional plus; # alone is the
    // # key. Control codes, such as a tab or the character 0x85, are written back by number. One
    // final carriage return is dropped from any line; type and paste keep everything after the
    // single blank that follows the command, while the other commands drop trailing blanks.
    const Case cases[] = {
        { "key 7", action::Key { '7' }, "key 7" },
        { "key #55", action::Key { '7' }, "key 7" },
        { "key #+55", action::Key { '7' }, "key 7" },
        { "key 中", action::Key { 0x4E2D }, "key 中" },
        { "key #1114111", action::Key { 0x10FFFF }, "key \xF4\x8F\xBF\xBF" },
        { "key #", action::Key { '#' }, "key #" },
        { "key  ", action::Key { ' ' }, "key  " }, // the space bar: the text of `key` is never trimmed
        { "key #8", action::Key { 8 }, "key #8" },
        { "key #0", action::Key { 0 }, "key #0" },
        { "key \t", action::Key { 9 }, "key #9" }, // a control code is written by number
        { "key \xC2\x85", action::Key { 0x85 }, "key #133" },
        { "key #13\r", action::Key { 13 }, "key #13" },
        { "type 192.168", action::Type { "192.168" }, "type 192.168" },
        { "type 1 ", action::Type { "1 " }, "type 1 " },
        { "type  \t", action::Type { " \t" }, "type  \t" },
        { "type", action::Type { "" }, "type " },
        { "paste 300", action::Paste { "300" }, "paste 300" },
        { "paste 1\r", action::Paste { "1" }, "paste 1" }, // one carriage return ends a line
        { "paste 1\r\r", action::Paste { "1\r" }, "" }, // a paste that ends in one has no line
        { "paste  ", action::Paste { " " }, "paste  " },
        { "paste", action::Paste { "" }, "paste " },
        { "paste \xFF\0\x01"sv, action::Paste { "\xFF\0\x01"s }, "paste \xFF\0\x01"sv },
        { "focus sub_address(2)", action::Focus { sub_address(2) }, "focus sub_address(2)" },
        { "focus txt_hosts \t", action::Focus { ControlId::txt_hosts }, "focus txt_hosts" },
        { "tab", action::Tab {}, "tab" },
        { "tab \t", action::Tab {}, "tab" },
        { "backtab\r", action::Backtab {}, "backtab" },
        { "scroll 20", action::Scroll { 20 }, "scroll 20" },
        { "scroll -40 ", action::Scroll { -40 }, "scroll -40" },
        { "scroll +7", action::Scroll { 7 }, "scroll 7" },
        { "scroll 99999999999999999999999", action::Scroll { largest }, "scroll 9223372036854775807" },
        { "scroll -99999999999999999999999", action::Scroll { smallest }, "scroll -9223372036854775808" },
        { "up", action::Up {}, "up" },
        { "up \t ", action::Up {}, "up" },
        { "down", action::Down {}, "down" },
        { "escape", action::Escape {}, "escape" },
        { "exit\t", action::Exit {}, "exit" },
        { "dump  ", action::Dump {}, "dump" },
    };
    std::size_t kinds_seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const DriveLineReading reading = read_drive_line(c.line);
        ASSERT_TRUE(reading.readable()) << reading.error;
        ASSERT_TRUE(reading.action.has_value());
        EXPECT_EQ(*reading.action, c.action);
        // Each case sets the bit of its action's alternative index, which needs fewer alternatives
        // than bits in size_t.
        kinds_seen |= std::size_t { 1 } << c.action.index();
        const auto written = drive_line(c.action);
        // An empty written column marks an action that no line can say, such as a paste ending in
        // a carriage return.
        if (c.written.empty()) {
            EXPECT_EQ(written, std::nullopt);
            continue;
        }
        ASSERT_EQ(written, std::string(c.written));
        EXPECT_EQ(read_drive_line(*written).action, c.action);
    }
    // All low bits set means every alternative of UserAction had a row; with three alternatives
    // the expected mask would be 0b111.
    EXPECT_EQ(kinds_seen, (std::size_t { 1 } << std::variant_size_v<UserAction>)-1) << "a kind has no row";
}

TEST(UserAction, IgnoresBlankLinesAndComments)
{
    // Blank lines, blanks alone, a lone carriage return and any line starting with # give neither
    // an action nor an error.
    for (const std::string_view line : { ""sv, " "sv, "\t \t"sv, " \r"sv, "\r"sv, "#"sv, "# tab"sv, "#exit"sv }) {
        SCOPED_TRACE(line);
        const DriveLineReading reading = read_drive_line(line);
        EXPECT_TRUE(reading.readable()) << reading.error;
        EXPECT_EQ(reading.action, std::nullopt);
    }
}

TEST(UserAction, NamesWhyALineCannotBeRead)
{
    struct Case {
        std::string_view line;
        std::string_view reason;
    };
    constexpr std::string_view unknown = "unknown event";
    constexpr std::string_view not_a_key = "not a key: one character, or # and a code point";
    constexpr std::string_view no_box = "no text box of that name";
    constexpr std::string_view not_a_number = "not a number";
    // Commands are case-sensitive, and words after a command that takes no text are refused. A key
    // must be one Unicode scalar value, so negative codes, codes past 0x10FFFF, surrogates and
    // bytes that are not UTF-8 fail; in key \r the return is dropped first, leaving no character.
    const Case cases[] = {
        { "jump", unknown },
        { "Tab", unknown },
        { " # indented", unknown }, // only a line that starts with # is a comment
        { "tab now", unknown },
        { "tab\tnow", unknown }, // a tab separates nothing
        { "backtab 1", unknown },
        { "up 2", unknown },
        { "down now", unknown },
        { "escape please", unknown },
        { "exit later", unknown },
        { "dump all", unknown },
        { "key", unknown },
        { "focus", unknown },
        { "scroll", unknown },
        { "scroll ", unknown }, // the blank goes before the command is read
        { "key ab", not_a_key },
        { "key ", not_a_key },
        { "key \r", not_a_key },
        { "key #x", not_a_key },
        { "key #-1", not_a_key },
        { "key #1114112", not_a_key },
        { "key #55296", not_a_key }, // a surrogate
        { "key \xFF", not_a_key },
        { "type \xFF", "the text is not UTF-8" },
        { "type 1\xE4\xB8", "the text is not UTF-8" },
        { "focus lbl_sub2", no_box },
        { "focus Command2", no_box },
        { "focus sub_address(4)", no_box },
        { "scroll 1.5", not_a_number },
        { "scroll ten", not_a_number },
        { "scroll -", not_a_number },
        { "scroll 1 2", not_a_number },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const DriveLineReading reading = read_drive_line(c.line);
        EXPECT_EQ(reading.error, c.reason);
        EXPECT_EQ(reading.action, std::nullopt);
    }
}

TEST(UserAction, WritesNoLineForAnActionNoLineCanSay)
{
    // No line is written for a key that is not a Unicode scalar value, for text that is not UTF-8,
    // holds a newline or ends in a carriage return that reading would drop, or for focus on a
    // control the reader refuses.
    const UserAction cases[] = {
        action::Key { -1 },
        action::Key { 0xD800 },
        action::Key { 0x110000 },
        action::Type { "1\xFF" },
        action::Type { "1\n2" },
        action::Type { "12\r" },
        action::Paste { "1\n2" },
        action::Paste { "\n" },
        action::Paste { "12\r" },
        action::Focus { ControlId::lbl_sub2 },
        action::Focus { ControlId::Command2 },
    };
    for (const UserAction& action : cases)
        EXPECT_EQ(drive_line(action), std::nullopt) << "kind " << action.index();
}

// A driver script recorded by the storm or the fuzzer replays only if every written line reads back as the
// action it was written for.
TEST(UserAction, EveryKeyAndEveryPastedByteItWritesReadsBack)
{
    // The codes run from one below 0 to one past 0x10FFFF, and only Unicode scalar values may be
    // written.
    for (std::int32_t code = -1; code <= 0x110000; ++code) {
        const UserAction key = action::Key { code };
        const auto line = drive_line(key);
        const bool writable = code >= 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        ASSERT_EQ(line.has_value(), writable) << code;
        if (line) {
            ASSERT_EQ(read_drive_line(*line).action, key) << code;
        }
    }
    for (int byte = 0; byte < 256; ++byte) {
        for (const std::string& text :
            { std::string(1, static_cast<char>(byte)), std::string("1") + static_cast<char>(byte) + " " }) {
            const UserAction pasted = action::Paste { text };
            if (const auto line = drive_line(pasted)) {
                ASSERT_EQ(read_drive_line(*line).action, pasted) << byte;
            } else {
                EXPECT_TRUE(byte == '\n' || (byte == '\r' && text.size() == 1)) << byte;
            }
        }
    }
}

TEST(UserAction, ADumpChangesNothing)
{
    // A dump after typing must leave both the window's snapshot and its recalculation count as
    // they were.
    StartedWindow model;
    perform(model, action::Type { "192.168.1.77" });
    const auto before = snapshot(model);
    const auto recalculations = model.recalculation_count();
    perform(model, action::Dump {});
    EXPECT_EQ(snapshot(model), before);
    EXPECT_EQ(model.recalculation_count(), recalculations);
}

/*
 * Checks the fuzz byte decoder against the readable seed bytes, that some opcode byte yields every
 * UserAction alternative but two, and that decoded actions match the driver's script lines and
 * change a window exactly as those lines do. decoded feeds a string to decode_actions as raw
 * bytes, and script_of turns actions back into script text for traces. The last test covers how
 * script_line writes a paste holding a line break.
 */
#include "fuzz/window_events.h"
#include "model_observation.h"
#include "tests/support/started_window.h"
#include "tools/drive_line.h"
#include "tools/drive_script.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace kestrin;
using namespace kestrin::testing;
using namespace std::literals;

namespace {

std::vector<UserAction> decoded(std::string_view bytes)
{
    // Reinterprets the characters as unsigned bytes, the span decode_actions takes.
    return fuzz::decode_actions({ reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() });
}

std::string script_of(const std::vector<UserAction>& actions)
{
    // One script_line per action, each ended by a newline, so a failing case is traced in
    // driver-script form.
    std::string script;
    for (const UserAction& action : actions)
        script += fuzz::script_line(action) + '\n';
    return script;
}

}

// The byte meanings that fuzz/README.md documents and the seeds are written in.
TEST(WindowEvents, DecodesTheReadableBytesOfTheSeeds)
{
    struct Case {
        std::string_view bytes;
        std::vector<UserAction> actions;
    };
    // As these cases use them: '<' is key 8, 's' reads its next byte as a signed step (0x1a is 26,
    // 0xff is -1), 'p' reads a length byte and then that many bytes, taking what is left if the
    // input ends first, and 'P' takes text up to the next action byte, here 'f' or 'E'.
    const Case cases[] = {
        { "19.<", { action::Key { '1' }, action::Key { '9' }, action::Key { '.' }, action::Key { 8 } } },
        { "f0fD", { action::Focus { sub_address(0) }, action::Focus { ControlId::txt_hosts } } },
        { "tT^v", { action::Tab {}, action::Backtab {}, action::Up {}, action::Down {} } },
        { "s\x1as\xff", { action::Scroll { 26 }, action::Scroll { -1 } } },
        { "p\x03"
          "1e2x",
            { action::Paste { "1e2" }, action::Exit {} } },
        { "p\x09"
          "1",
            { action::Paste { "1" } } }, // a paste cut short by the end of the input
        { "P 10.0.0.1/8\t\r\nf1", { action::Paste { " 10.0.0.1/8\t\r\n" }, action::Focus { sub_address(1) } } },
        { "P10.0.0.1 255.0.0.0E1", { action::Paste { "10.0.0.1 255.0.0.0" }, action::Escape {}, action::Key { '1' } } },
        { "P", { action::Paste { "" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(script_of(c.actions));
        EXPECT_EQ(decoded(c.bytes), c.actions);
    }
}

// A new kind of action is fuzzed as soon as it is made: only these two are left to others.
TEST(WindowEvents, SomeByteMakesEveryKindOfActionButTypedTextAndDump)
{
    std::set<std::size_t> made;
    // Each opcode is followed by eight '0' bytes so that opcodes taking operands have enough
    // input; only the first action's variant index is recorded.
    for (int op = 0; op < 256; ++op)
        made.insert(decoded(static_cast<char>(op) + "00000000"s).front().index());
    std::set<std::size_t> expected;
    for (std::size_t kind = 0; kind < std::variant_size_v<UserAction>; ++kind)
        expected.insert(kind);
    // No byte makes Type or Dump, so both are left out of the expected set.
    expected.erase(UserAction { action::Type {} }.index());
    expected.erase(UserAction { action::Dump {} }.index());
    EXPECT_EQ(made, expected);
}

// Decoded Up, Down and Esc are the driver's up, down and escape, and do to the window what those lines do.
TEST(WindowEvents, UpDownAndEscapeApplyAsTheDriversLinesDo)
{
    struct Case {
        std::string_view bytes;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        { "172.16^^v^", { "key 1", "key 7", "key 2", "key .", "key 1", "key 6", "up", "up", "down", "up" } },
        { "10fD^v", { "key 1", "key 0", "focus txt_hosts", "up", "down" } }, // no mask key outside an octet box
        { "s\x1f^^^", { "scroll 31", "up", "up", "up" } }, // held at 32
        { "s\x02vvv", { "scroll 2", "down", "down", "down" } }, // held at 1
        { "192E1^vP10.0.0.1/8x",
            { "key 1", "key 9", "key 2", "escape", "key 1", "up", "down", "paste 10.0.0.1/8", "exit" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::vector<UserAction> actions = decoded(c.bytes);
        ASSERT_EQ(actions.size(), c.lines.size());
        StartedWindow model;
        std::ostringstream out;
        DriveScript script(out);
        std::optional<std::map<std::string, std::string>> at_end;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            SCOPED_TRACE(c.lines[i]);
            // Each decoded action must equal what the driver reads from the matching line, and
            // after every step the two windows must agree on cells, focus, recalculation count and
            // whether they have ended.
            EXPECT_EQ(read_drive_line(c.lines[i]).action, actions[i]);
            perform(model, actions[i]);
            std::string error;
            // Any result but unreadable is accepted, since a line may be read and still change
            // nothing.
            EXPECT_NE(script.apply(c.lines[i], error), LineResult::unreadable) << error;
            EXPECT_EQ(snapshot(model), snapshot(script.model()));
            EXPECT_EQ(model.focus(), script.model().focus());
            EXPECT_EQ(model.recalculation_count(), script.model().recalculation_count());
            EXPECT_EQ(model.ended(), script.model().ended());
            // Once the window ends, its snapshot is kept and every later action must leave it as
            // it was.
            if (at_end)
                EXPECT_EQ(snapshot(model), *at_end) << "changed after the end";
            else if (model.ended())
                at_end = snapshot(model);
        }
    }
}

TEST(WindowEvents, APasteWithALineBreakIsACommentInTheScript)
{
    // A paste with "\r\n" becomes a comment, since a driver line can't hold the line break, while
    // a lone '\r' still makes a paste line.
    EXPECT_EQ(fuzz::script_line(action::Paste { "1\r\n2" }), "# paste with a line break, no driver line: 1\\r\\n2");
    EXPECT_EQ(fuzz::script_line(action::Paste { "1\r2" }), "paste 1\r2");
}

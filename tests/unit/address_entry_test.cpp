/*
 * Drives a started window model through typed keys, pastes, tab and focus moves and scroll-bar
 * drags. After each action it checks what the address boxes, their octet bits, the class text,
 * class_number, the scroll bar and the recalculation counter show. Every case builds its own
 * StartedWindow, so all expectations are read from the first screen. A table walks keys one at a
 * time, a logging observer shows how writes nest when a typed octet is capped, and the remaining
 * tests cover dots and tabs, selection on focus, a mask the user dragged, and pasted text.
 */
#include "tests/support/started_window.h"
#include "window/text_editing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace kestrin;
using namespace kestrin::testing;

namespace {

// After each key: the box's text, its octet bits, the class text, class_number, the scroll bar, and how many
// recalculations that one key ran.
struct Step {
    // The bytes given to type_text as one piece: "\b" is backspace, and the multi-byte and
    // embedded-NUL keys check that a whole piece can be dropped at once.
    std::string_view key;
    std::string_view text;
    std::string_view bits;
    std::string_view class_text;
    std::int16_t class_number;
    // The mask length on the scroll bar: 16 after the first key, 24 once class_number becomes 3,
    // and 8 after a key that takes box 0 from class_number 3 back to 1, as 223 then backspace
    // shows.
    std::int16_t scroll;
    // A difference across the one key, so 0 means the key changed nothing that recalculates; the
    // cap of 256 costs 3, one more than typing 255 directly.
    std::uint64_t recalculations;
};

struct Typing {
    std::string_view name;
    // The box clicked into before typing; the rows on boxes 1 and 2 expect an empty class text and
    // class_number 1 throughout.
    int box;
    std::vector<Step> steps;
};

// Steps in one row run on one model, so each expected text builds on the one before: 2, 5, 6
// reaches 256, which is written back as 255 and read as class_number 3.
const Typing typings[] = {
    { "192 becomes class C on its last digit", 0,
        { { "1", "1", "00000001", "A 类地址", 1, 16, 1 }, { "9", "19", "00010011", "A 类地址", 1, 16, 1 },
            { "2", "192", "11000000", "C 类地址", 3, 24, 2 } } },
    { "256 is capped to 255", 0,
        { { "2", "2", "00000010", "A 类地址", 1, 16, 1 }, { "5", "25", "00011001", "A 类地址", 1, 16, 1 },
            { "6", "255", "11111111", "无效的 IP 地址", 3, 24, 3 } } },
    { "255 stays", 0,
        { { "2", "2", "00000010", "A 类地址", 1, 16, 1 }, { "5", "25", "00011001", "A 类地址", 1, 16, 1 },
            { "5", "255", "11111111", "无效的 IP 地址", 3, 24, 2 } } },
    { "300 in the second box is capped and leaves the class", 1,
        { { "3", "3", "00000011", "", 1, 16, 1 }, { "0", "30", "00011110", "", 1, 16, 1 },
            { "0", "255", "11111111", "", 1, 16, 2 } } },
    { "127 is the loopback class with the mask it already has", 0,
        { { "1", "1", "00000001", "A 类地址", 1, 16, 1 }, { "2", "12", "00001100", "A 类地址", 1, 16, 1 },
            { "7", "127", "01111111", "回环地址", 2, 16, 1 } } },
    { "223 and 224 share class_number 3", 0,
        { { "2", "2", "00000010", "A 类地址", 1, 16, 1 }, { "2", "22", "00010110", "A 类地址", 1, 16, 1 },
            { "3", "223", "11011111", "C 类地址", 3, 24, 2 }, { "\b", "22", "00010110", "A 类地址", 1, 8, 2 },
            { "4", "224", "11100000", "无效的 IP 地址", 3, 24, 2 } } },
    { "the 0 key passes", 0, { { "0", "0", "00000000", "A 类地址", 1, 16, 1 } } },
    { "backspace to an empty box counts as 0", 0,
        { { "1", "1", "00000001", "A 类地址", 1, 16, 1 }, { "2", "12", "00001100", "A 类地址", 1, 16, 1 },
            { "8", "128", "10000000", "B 类地址", 2, 16, 1 }, { "\b", "12", "00001100", "A 类地址", 1, 8, 2 },
            { "\b", "1", "00000001", "A 类地址", 1, 8, 1 }, { "\b", "", "00000000", "A 类地址", 1, 8, 1 },
            { "\b", "", "00000000", "A 类地址", 1, 8, 0 } } },
    { "leading zeros are kept and not capped", 2,
        { { "0", "0", "00000000", "", 1, 16, 1 }, { "0", "00", "00000000", "", 1, 16, 1 },
            { "0", "000", "00000000", "", 1, 16, 1 }, { "1", "0001", "00000001", "", 1, 16, 1 } } },
    { "keys other than digits and backspace are dropped", 0,
        { { "7", "7", "00000111", "A 类地址", 1, 16, 1 }, { "a", "7", "00000111", "A 类地址", 1, 16, 0 },
            { " ", "7", "00000111", "A 类地址", 1, 16, 0 }, { "+", "7", "00000111", "A 类地址", 1, 16, 0 },
            { "-", "7", "00000111", "A 类地址", 1, 16, 0 }, { "\r", "7", "00000111", "A 类地址", 1, 16, 0 },
            { "中", "7", "00000111", "A 类地址", 1, 16, 0 }, { "\xEF\xBC\x91", "7", "00000111", "A 类地址", 1, 16, 0 },
            { std::string_view("\0", 1), "7", "00000111", "A 类地址", 1, 16, 0 } } },
};

}

TEST(AddressEntry, EachKeyUpdatesTheOctetTheClassAndTheMask)
{
    for (const Typing& typing : typings) {
        SCOPED_TRACE(typing.name);
        // A fresh window per row, so no row sees another's mask, focus or counter.
        StartedWindow model;
        click_into(model, sub_address(typing.box));
        for (const Step& step : typing.steps) {
            SCOPED_TRACE(step.key);
            // Read before each key so the expectation counts only that key's recalculations.
            const std::uint64_t before = model.recalculation_count();
            type_text(model, step.key);
            EXPECT_EQ(model.text(sub_address(typing.box)), step.text);
            EXPECT_EQ(model.text(sub_host_bin(typing.box)), step.bits);
            EXPECT_EQ(model.text(ControlId::sub_class), step.class_text);
            EXPECT_EQ(model.class_number(), step.class_number);
            EXPECT_EQ(model.scroll_value(), step.scroll);
            EXPECT_EQ(model.recalculation_count() - before, step.recalculations);
        }
    }
}

TEST(AddressEntry, ACapRunsTheChangeHandlerAgainInsideTheWrite)
{
    // The order of writes shows the nesting: the cap's own run writes the bits, the class and the scroll bar
    // and recalculates before the outer run writes the bits once more and recalculates again.
    class Log : public WindowObserver {
    public:
        explicit Log(const WindowModel& model)
            : model_(model)
        {
        }
        // Keeps only the controls a cap touches, as name=value, with the value read back from the
        // model at the moment of the write, which is what shows the nesting.
        void cell_written(ControlId id) override
        {
            if (id == sub_address(0) || id == sub_host_bin(0) || id == ControlId::sub_class
                || id == ControlId::scr_mask_bits || id == ControlId::lbl_mask_bits)
                entries.push_back(std::string(display_name(id)) + "=" + std::string(value(id)));
        }
        std::string value(ControlId id) const
        {
            // The scroll bar has no text, so its position is logged from scroll_value.
            return id == ControlId::scr_mask_bits ? std::to_string(model_.scroll_value())
                                                  : std::string(model_.text(id));
        }
        std::vector<std::string> entries;

    private:
        const WindowModel& model_;
    };

    StartedWindow model;
    // Typed before the observer is set, so the log holds only what the 6 key writes.
    type_text(model, "25");
    Log log(model);
    model.set_observer(&log);
    type_text(model, "6");
    const std::vector<std::string> expected {
        "sub_address(0)=256", // the key
        "sub_address(0)=255", // the cap, which starts the nested run
        "sub_host_bin(0)=11111111",
        "sub_class=无效的 IP 地址",
        "scr_mask_bits=24",
        "lbl_mask_bits= 24", // recalculation raised by the scroll bar
        "lbl_mask_bits= 24", // the nested run's own recalculation
        "sub_host_bin(0)=11111111", // back in the outer run, which finds class_number already 3
        "sub_class=无效的 IP 地址",
        "lbl_mask_bits= 24",
    };
    EXPECT_EQ(log.entries, expected);
}

TEST(AddressEntry, DotMovesToTheNextBoxAndIsDropped)
{
    StartedWindow model;
    // No click first, so the 1 goes to box 0; each dot moves focus on and is not inserted, so the
    // four octets land in four boxes.
    type_text(model, "1.2.3.4");
    EXPECT_EQ(model.focus(), sub_address(3));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(model.text(sub_address(i)), std::to_string(i + 1));

    const std::uint64_t before = model.recalculation_count();
    // A dot in the last box only moves focus, which the unchanged recalculation count confirms.
    type_text(model, ".");
    EXPECT_EQ(model.focus(), sub_address(0)); // wraps round from the last box
    EXPECT_EQ(model.text(sub_address(3)), "4");
    // On arrival the box's single character 1 is selected.
    EXPECT_EQ(model.selection(sub_address(0)), (TextSelection { 0, 1 }));
    EXPECT_EQ(model.recalculation_count(), before);

    type_text(model, "9"); // replaces the selected octet
    EXPECT_EQ(model.text(sub_address(0)), "9");
}

TEST(AddressEntry, GainingFocusSelectsTheFirstThreeCharacters)
{
    StartedWindow model;
    type_text(model, "0001");
    EXPECT_EQ(model.text(sub_host_bin(0)), "00000001");
    press_tab(model, TabDirection::forward);
    press_tab(model, TabDirection::backward);
    EXPECT_EQ(model.focus(), sub_address(0));
    // Focus gained by tabbing selects the first three characters, the 000 of 0001, so typing 5
    // leaves 51 and not 5.
    EXPECT_EQ(model.selection(sub_address(0)), (TextSelection { 0, 3 }));
    type_text(model, "5");
    EXPECT_EQ(model.text(sub_address(0)), "51");
}

TEST(AddressEntry, TheMaskTheUserChoseStaysWhileTheClassStays)
{
    StartedWindow model;
    type_text(model, "192.");
    drag_scroll_bar(model, 27);
    type_text(model, "168");
    EXPECT_EQ(model.scroll_value(), 27);

    click_into(model, sub_address(0));
    // Selects the last digit, so typing 3 turns 192 into 193; the class stays C and the dragged 27
    // survives.
    model.set_selection(sub_address(0), 2, 1);
    type_text(model, "3");
    EXPECT_EQ(model.text(sub_address(0)), "193");
    EXPECT_EQ(model.scroll_value(), 27);

    // Leaving and re-entering box 0 selects all of 193, so the next key replaces the octet and 1
    // makes it class A with a mask of 8.
    click_into(model, sub_address(1));
    click_into(model, sub_address(0));
    type_text(model, "1");
    EXPECT_EQ(model.scroll_value(), 8);
    type_text(model, "\b2");
    // 2 keeps class A, so 8 stays; only 200, class C again, moves the mask to 24.
    EXPECT_EQ(model.scroll_value(), 8);
    type_text(model, "00");
    EXPECT_EQ(model.scroll_value(), 24);
}

TEST(AddressEntry, PastedTextKeepsItsCharactersUnlessCapped)
{
    struct Case {
        std::string_view pasted;
        std::string_view text;
        std::string_view bits;
        std::string_view class_text;
    };
    // Pasted text stays in box 0 as written, letters and signs included, though the same
    // characters typed as keys are dropped; the bits follow the value read from it, as -5 gives
    // 11111011, its low eight bits in two's complement, and 191.5 gives 11000000, rounded to 192,
    // while 1e400 is capped to 255 like 300.
    const Case cases[] = {
        { "300", "255", "11111111", "无效的 IP 地址" },
        { "12abc", "12abc", "00001100", "A 类地址" },
        { "-5", "-5", "11111011", "A 类地址" },
        { "127.0", "127.0", "01111111", "回环地址" },
        { "127.4", "127.4", "01111111", "B 类地址" }, // the class reads the value unrounded
        { "191.5", "191.5", "11000000", "B 类地址" },
        { "-32768.5", "-32768.5", "10000000", "A 类地址" },
        // Below the 16-bit range the octet cannot be formed: it counts as 0, as an empty box does.
        { "-32769", "-32769", "00000000", "A 类地址" },
        { "-1e400", "-1e400", "00000000", "A 类地址" },
        { "1e400", "255", "11111111", "无效的 IP 地址" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        StartedWindow model;
        paste(model, c.pasted);
        EXPECT_EQ(model.text(sub_address(0)), c.text);
        EXPECT_EQ(model.text(sub_host_bin(0)), c.bits);
        EXPECT_EQ(model.text(ControlId::sub_class), c.class_text);
    }
}

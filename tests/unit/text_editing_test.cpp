/*
 * Drives the window model's editing input and checks its effects: typing and Backspace over UTF-8
 * text, with carets and selections counted in characters; edit_for_key reporting what a key would
 * do without doing it; paste; Tab order; focus on click; the scroll bar's range; the Up and Down
 * mask keys; and Escape and the exit button. Every test builds its own StartedWindow, calls the
 * helper functions, and compares text, selection, focus, scroll value, recalculation_count or a
 * whole snapshot before and after.
 */
#include "model_observation.h"
#include "tests/support/started_window.h"
#include "text/utf8.h"
#include "window/text_editing.h"

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::testing;

TEST(TextEditing, KeysInsertAtTheCaretAndReplaceTheSelection)
{
    StartedWindow model;
    click_into(model, ControlId::txt_hosts); // caret at the end of the host range
    const std::string range(model.text(ControlId::txt_hosts));
    type_text(model, "x中");
    EXPECT_EQ(model.text(ControlId::txt_hosts), range + "x中");
    // The caret position counts characters, not bytes: "中" is three bytes but moves the caret by
    // one, so the caret lands two past the range's character count.
    EXPECT_EQ(model.selection(ControlId::txt_hosts).start, utf8::character_count(range) + 2);

    // Start 1, length 4. The typed character replaces those four characters and leaves the caret
    // just after itself, at character 2, with nothing selected.
    model.set_selection(ControlId::txt_hosts, 1, 4);
    type_text(model, "\xF0\x9F\x98\x80");
    // substr counts bytes here: one space, the four bytes of the typed character, then the '.'
    // that followed the replaced part.
    EXPECT_EQ(model.text(ControlId::txt_hosts).substr(0, 6), " \xF0\x9F\x98\x80."); // " 0. 0. 0. 1" lost "0. 0"
    EXPECT_EQ(model.selection(ControlId::txt_hosts), (TextSelection { 2, 0 }));

    type_text(model, "\b"); // a four-byte character goes as one
    EXPECT_EQ(model.text(ControlId::txt_hosts).substr(0, 2), " .");
    // A byte-wise delete would leave a broken sequence behind, so the whole text must still be
    // valid UTF-8.
    EXPECT_TRUE(utf8::is_valid(model.text(ControlId::txt_hosts)));
}

// The rule the toolkit binding applies to its widget: the key press runs, the text is left alone, and the
// edit names the box the key was pressed in, even when its key press moved the focus on.
TEST(TextEditing, RaiseKeyPressSaysWhatTheKeyDoesWithoutEditing)
{
    using Kind = KeyEdit::Kind;
    struct Case {
        ControlId box;
        std::int32_t code;
        Kind kind;
        std::string_view character;
        ControlId focus_after;
    };
    // Codes 0, 13, 0x7F and 0x85 are control codes, and each gives Kind::nothing. Backspace is the
    // only control code that edits.
    const Case cases[] = {
        { ControlId::txt_hosts, 'x', Kind::insert, "x", ControlId::txt_hosts },
        { ControlId::txt_hosts, 0x4E2D, Kind::insert, "中", ControlId::txt_hosts },
        { ControlId::txt_hosts, 0x1F600, Kind::insert, "\xF0\x9F\x98\x80", ControlId::txt_hosts },
        { ControlId::txt_hosts, backspace_code, Kind::erase_backward, "", ControlId::txt_hosts },
        { ControlId::txt_hosts, 0, Kind::nothing, "", ControlId::txt_hosts },
        { ControlId::txt_hosts, 13, Kind::nothing, "", ControlId::txt_hosts },
        { ControlId::txt_hosts, 0x7F, Kind::nothing, "", ControlId::txt_hosts },
        { ControlId::txt_hosts, 0x85, Kind::nothing, "", ControlId::txt_hosts },
        { sub_address(1), '7', Kind::insert, "7", sub_address(1) },
        { sub_address(1), backspace_code, Kind::erase_backward, "", sub_address(1) },
        { sub_address(1), 'a', Kind::nothing, "", sub_address(1) }, // dropped by the octet box's key filter
        { sub_address(1), '.', Kind::nothing, "", sub_address(2) }, // dropped, and the focus moves on
    };
    // Every case starts from a fresh window, so one case's focus move cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(display_name(c.box)) + ", code " + std::to_string(c.code));
        StartedWindow model;
        click_into(model, c.box);
        const auto before = snapshot(model);
        const auto edit = edit_for_key(model, c.code);
        ASSERT_TRUE(edit.has_value());
        EXPECT_EQ(edit->box, c.box);
        EXPECT_EQ(edit->kind, c.kind);
        EXPECT_EQ(edit->character, c.character);
        EXPECT_EQ(model.focus(), c.focus_after);
        // The snapshot is keyed by display_name. The box's text must match what it held before the
        // key, because edit_for_key reports the edit without making it.
        EXPECT_EQ(model.text(c.box), before.at(std::string(display_name(c.box))));
    }

    StartedWindow ended;
    ended.click(ControlId::Command2);
    // Once the exit button has ended the program, edit_for_key returns no edit at all.
    EXPECT_FALSE(edit_for_key(ended, 'x').has_value());
}

TEST(TextEditing, BackspaceDeletesTheSelectionOrTheCharacterBeforeTheCaret)
{
    StartedWindow model;
    click_into(model, sub_host_bin(1));
    type_text(model, "abcdef");
    // Selects "bcd", so one Backspace removes all three and leaves the caret at 1.
    model.set_selection(sub_host_bin(1), 1, 3);
    type_text(model, "\b");
    EXPECT_EQ(model.text(sub_host_bin(1)), "aef");
    EXPECT_EQ(model.selection(sub_host_bin(1)), (TextSelection { 1, 0 }));
    // The first Backspace removes 'a' and moves the caret to 0. The second finds nothing before
    // the caret and changes nothing.
    type_text(model, "\b\b");
    EXPECT_EQ(model.text(sub_host_bin(1)), "ef");
    EXPECT_EQ(model.selection(sub_host_bin(1)), (TextSelection { 0, 0 }));
}

TEST(TextEditing, ControlCodesOtherThanBackspaceChangeNothing)
{
    StartedWindow model;
    click_into(model, ControlId::txt_hosts);
    const auto before = snapshot(model);
    // Tab (9) and line feed (10) are in the list too. Through press_key, neither edits the text
    // nor moves the focus, since the snapshot stays the same.
    for (const std::int32_t code : { 0, 1, 9, 10, 13, 27, 127, 0x85 })
        press_key(model, code);
    EXPECT_EQ(snapshot(model), before);
}

TEST(TextEditing, EditsOfBoxesWithoutHandlersRecomputeNothing)
{
    StartedWindow model;
    const std::uint64_t before = model.recalculation_count();
    click_into(model, sub_host_bin(0));
    type_text(model, "11111111");
    paste(model, "xyz");
    click_into(model, ControlId::txt_hosts);
    type_text(model, "\b\b");
    EXPECT_EQ(model.recalculation_count(), before);
    // The binary boxes and txt_hosts have no change handlers. The paste lands at the caret after
    // the typed digits, and no filter stops the letters.
    EXPECT_EQ(model.text(sub_host_bin(0)), "11111111xyz");
}

TEST(TextEditing, APasteIsOneChangeWithoutTheKeyFilter)
{
    StartedWindow model;
    const std::uint64_t before = model.recalculation_count();
    // The octet box's key filter would drop 'a', but a paste skips it. The whole paste raises one
    // recalculation, not one per character.
    paste(model, "1a");
    EXPECT_EQ(model.text(sub_address(0)), "1a");
    EXPECT_EQ(model.recalculation_count() - before, 1u);
    EXPECT_EQ(model.selection(sub_address(0)), (TextSelection { 2, 0 }));

    paste(model, ""); // nothing selected: the text stays and no change event runs
    EXPECT_EQ(model.recalculation_count() - before, 1u);

    paste(model, "\xFF"); // invalid bytes arrive as U+FFFD
    // Invalid bytes in a paste are stored as the UTF-8 replacement character.
    EXPECT_EQ(model.text(sub_address(0)), "1a\xEF\xBF\xBD");
}

// The window starts with the focus in sub_address(0). Five forward Tabs go round all the tab stops
// and come back to it.
TEST(TextEditing, TabVisitsTheTabStopsInOrderAndSelectsTheText)
{
    StartedWindow model;
    const ControlId forward[]
        = { sub_address(1), sub_address(2), sub_address(3), ControlId::txt_hosts, sub_address(0) };
    for (const ControlId expected : forward) {
        press_tab(model, TabDirection::forward);
        EXPECT_EQ(model.focus(), expected) << display_name(expected);
    }
    // The whole-text selection that Tab made in txt_hosts is still there after the focus has left
    // it.
    EXPECT_EQ(model.selection(ControlId::txt_hosts).start, 0u);
    EXPECT_EQ(model.selection(ControlId::txt_hosts).length, utf8::character_count(model.text(ControlId::txt_hosts)));

    const ControlId backward[]
        = { ControlId::txt_hosts, sub_address(3), sub_address(2), sub_address(1), sub_address(0) };
    for (const ControlId expected : backward) {
        press_tab(model, TabDirection::backward);
        EXPECT_EQ(model.focus(), expected) << display_name(expected);
    }
}

TEST(TextEditing, TabFromAControlThatIsNoTabStopGoesToTheNextTabStopByTabIndex)
{
    struct Case {
        ControlId clicked;
        TabDirection direction;
        ControlId expected;
    };
    // The tab indices noted in the cases are what decide the next stop from a control that is not
    // a tab stop itself.
    const Case cases[] = {
        { sub_host_bin(0), TabDirection::forward, ControlId::txt_hosts }, // tab index 13
        { sub_host_bin(0), TabDirection::backward, sub_address(3) },
        { sub_mask_bin(3), TabDirection::backward, sub_address(3) }, // tab index 6
        { txt_broad_bin(3), TabDirection::forward, ControlId::txt_hosts }, // tab index 40
    };
    for (const Case& c : cases) {
        StartedWindow model;
        click_into(model, c.clicked);
        press_tab(model, c.direction);
        EXPECT_EQ(model.focus(), c.expected) << display_name(c.clicked);
    }
}

TEST(TextEditing, ClickingGivesTheFocusEventOnlyWhenTheFocusMoves)
{
    StartedWindow model;
    type_text(model, "123");
    // A click on the box that already has the focus raises no focus event. The caret simply goes
    // to the end of the three typed characters.
    click_into(model, sub_address(0)); // already focused: the caret goes to the end, nothing is selected
    EXPECT_EQ(model.selection(sub_address(0)), (TextSelection { 3, 0 }));
    click_into(model, sub_host_bin(2));
    EXPECT_EQ(model.focus(), sub_host_bin(2));
    click_into(model, sub_address(0));
    // Coming back after the focus moved away raises the focus event, which selects all three
    // characters.
    EXPECT_EQ(model.selection(sub_address(0)), (TextSelection { 0, 3 }));
}

TEST(TextEditing, TheScrollBarIsHeldWithinItsRangeAndRaisesOnlyOnChange)
{
    StartedWindow model;
    struct Case {
        long long moved_to;
        std::int16_t value;
        std::uint64_t recalculations;
    };
    // The cases run in order on one window, and each starts from the value left by the one before.
    // From the initial 16, a move to 24 recalculates once; 24 again changes nothing; 99999999999
    // is held to 32; 33 is also held to 32, so nothing changes; -5 is held to 1; 0 and 1 both stay
    // at 1.
    const Case cases[] = {
        { 24, 24, 1 },
        { 24, 24, 0 },
        { 99999999999LL, 32, 1 },
        { 33, 32, 0 },
        { -5, 1, 1 },
        { 0, 1, 0 },
        { 1, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved_to);
        const std::uint64_t before = model.recalculation_count();
        drag_scroll_bar(model, c.moved_to);
        EXPECT_EQ(model.scroll_value(), c.value);
        EXPECT_EQ(model.recalculation_count() - before, c.recalculations);
        // Dragging the scroll bar never takes the focus from the first octet box.
        EXPECT_EQ(model.focus(), sub_address(0));
    }
}

TEST(TextEditing, NothingHappensAfterTheExitButton)
{
    StartedWindow model;
    // Counts program_ended calls, so the test can check that the exit button reports the end
    // exactly once.
    class EndWatcher : public WindowObserver {
    public:
        void cell_written(ControlId) override { }
        void program_ended() override { ++ended; }
        int ended { 0 };
    } watcher;
    model.set_observer(&watcher);
    model.click(ControlId::Command2);
    EXPECT_TRUE(model.ended());
    EXPECT_EQ(watcher.ended, 1);
    const auto before = snapshot(model);
    type_text(model, "12");
    paste(model, "7");
    drag_scroll_bar(model, 30);
    press_tab(model, TabDirection::forward);
    // After the end, typing, pasting, dragging and Tab all leave the whole snapshot unchanged.
    EXPECT_EQ(snapshot(model), before);
}

TEST(TextEditing, UpAndDownInAnOctetBoxMoveTheMaskByOneAndKeepFocusAndSelection)
{
    StartedWindow model;
    // Typing '.' moves the focus to the next octet box, so sub_address(2) ends up holding "3".
    type_text(model, "10.200.3");
    model.set_selection(sub_address(2), 0, 1);
    // From 16 (class A keeps it): up twice, down three times, then into both ends.
    struct Step {
        MaskKey key;
        int times;
        std::int16_t value;
        std::uint64_t recalculations;
    };
    // Trace from 16: up twice gives 18; down three times gives 15. Twenty downs reach 1 after 14
    // steps, and the last six change nothing even though press_mask_key still returns true. One
    // more down does nothing. Forty ups reach 32 after 31 steps, and one more does nothing.
    const Step steps[] = {
        { MaskKey::up, 2, 18, 2 },
        { MaskKey::down, 3, 15, 3 },
        { MaskKey::down, 20, 1, 14 },
        { MaskKey::down, 1, 1, 0 },
        { MaskKey::up, 40, 32, 31 },
        { MaskKey::up, 1, 32, 0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.value));
        const std::uint64_t before = model.recalculation_count();
        for (int i = 0; i < step.times; ++i)
            EXPECT_TRUE(press_mask_key(model, step.key));
        EXPECT_EQ(model.scroll_value(), step.value);
        EXPECT_EQ(model.recalculation_count() - before, step.recalculations);
        EXPECT_EQ(model.focus(), sub_address(2));
        EXPECT_EQ(model.selection(sub_address(2)), (TextSelection { 0, 1 }));
        EXPECT_EQ(model.text(sub_address(2)), "3");
    }
    // At mask length 32 this label reads 255.255.255.255.
    EXPECT_EQ(model.text(ControlId::lbl_bonus2), "255.255.255.255");
}

TEST(TextEditing, UpAndDownOutsideTheOctetBoxesChangeNothing)
{
    StartedWindow model;
    for (const ControlId box : { ControlId::txt_hosts, sub_host_bin(0), txt_broad_bin(3) }) {
        SCOPED_TRACE(display_name(box));
        click_into(model, box);
        const auto before = snapshot(model);
        // Outside the octet boxes, press_mask_key returns false and the snapshot stays the same.
        EXPECT_FALSE(press_mask_key(model, MaskKey::up));
        EXPECT_FALSE(press_mask_key(model, MaskKey::down));
        EXPECT_EQ(snapshot(model), before);
    }
}

TEST(TextEditing, EscapeEndsTheProgramFromAnyControl)
{
    for (const ControlId box : { sub_address(1), ControlId::txt_hosts, sub_mask_bin(2) }) {
        SCOPED_TRACE(display_name(box));
        StartedWindow model;
        click_into(model, box);
        const auto before = snapshot(model);
        press_escape(model);
        EXPECT_TRUE(model.ended());
        EXPECT_EQ(snapshot(model), before);
        EXPECT_FALSE(press_mask_key(model, MaskKey::up));
        // Once Escape has ended the program, the mask keys are refused and the scroll value stays
        // at its starting 16.
        EXPECT_EQ(model.scroll_value(), 16);
    }
}

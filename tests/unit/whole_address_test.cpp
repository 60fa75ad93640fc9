// A whole address pasted into an octet box: what the window does with it.
#include "window/whole_address.h"

#include "model_observation.h"
#include "tests/support/started_window.h"
#include "text/utf8.h"
#include "window/text_editing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace kestrin;
using namespace kestrin::testing;

namespace {

// The window a user gets by typing each octet into its box and then moving the scroll bar.
void type_address(WindowModel& model, const WholeAddress& whole)
{
    for (int i = 0; i < 4; ++i) {
        click_into(model, sub_address(i));
        type_text(model, whole.octets[static_cast<std::size_t>(i)]);
    }
    if (whole.mask_length)
        drag_scroll_bar(model, *whole.mask_length);
}

}

// Each form, pasted into each box of a started window, leaves the window exactly as typing the octets and
// moving the scroll bar would, with the focus and a caret at the end of the box pasted into.
TEST(PasteWholeAddress, ShowsWhatTypingTheOctetsAndMovingTheBarShows)
{
    const std::vector<std::string> texts = {
        "192.168.1.77",
        "  192.168.1.77/26\t",
        "010.001.000.007",
        "0.0.0.0",
        "255.255.255.255",
        "172.16.5.9/1",
        "10.1.2.3/32",
        "127.0.0.1 128.0.0.0",
        "200.1.2.3\t255.0.0.0",
        "130.1.2.3 \t255.255.255.254",
        "1.2.3.4 255.255.255.255",
        "192.168.1.77/24",
    };
    for (const std::string& text : texts) {
        const WholeAddress whole = read_whole_address(text).value();
        for (int box = 0; box < 4; ++box) {
            SCOPED_TRACE(text + " into box " + std::to_string(box));
            StartedWindow pasted;
            click_into(pasted, sub_address(box));
            paste(pasted, text);

            StartedWindow typed;
            type_address(typed, whole);

            EXPECT_EQ(snapshot(pasted), snapshot(typed));
            EXPECT_EQ(pasted.focus(), sub_address(box));
            const std::size_t end = whole.octets[static_cast<std::size_t>(box)].size();
            EXPECT_EQ(pasted.selection(sub_address(box)), (TextSelection { end, 0 }));
        }
    }
}

// Records each box's change event (the one write of its host bits) and each recalculation with the scroll
// value it saw, in order.
class EventRecorder : public WindowObserver {
public:
    explicit EventRecorder(const WindowModel& model)
        : model_(model)
    {
    }
    void cell_written(ControlId id) override
    {
        for (int i = 0; i < 4; ++i) {
            if (id == sub_host_bin(i))
                events.push_back("box " + std::to_string(i));
        }
        if (id == ControlId::lbl_mask_bits)
            events.push_back("recalculation " + std::to_string(model_.scroll_value()));
    }
    std::vector<std::string> events;

private:
    const WindowModel& model_;
};

TEST(PasteWholeAddress, EditsTheBoxesInOrderThenMovesTheBarOnce)
{
    StartedWindow model;
    EventRecorder recorder(model);
    model.set_observer(&recorder);
    click_into(model, sub_address(2));
    paste(model, "192.168.1.77/26");
    // Box 0 changes the class, which sets the bar to 24 before the box's own recalculation.
    const std::vector<std::string> expected = {
        "box 0",
        "recalculation 24",
        "recalculation 24",
        "box 1",
        "recalculation 24",
        "box 2",
        "recalculation 24",
        "box 3",
        "recalculation 24",
        "recalculation 26",
    };
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(model.text(sub_address(2)), "1");
    EXPECT_EQ(model.focus(), sub_address(2));
    EXPECT_EQ(model.selection(sub_address(2)), (TextSelection { 1, 0 }));
}

TEST(PasteWholeAddress, RaisesNoEventForABoxOrABarThatKeepsItsValue)
{
    StartedWindow model;
    paste(model, "10.20.30.40/8");
    // Selected text in the box pasted into does not matter: the box takes its octet whole.
    click_into(model, sub_address(1));
    model.set_selection(sub_address(1), 0, 1);
    EventRecorder recorder(model);
    model.set_observer(&recorder);
    paste(model, "10.21.30.41/8");
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "box 1", "recalculation 8", "box 3", "recalculation 8" }));
    EXPECT_EQ(model.text(sub_address(1)), "21");
    EXPECT_EQ(model.selection(sub_address(1)), (TextSelection { 2, 0 }));

    recorder.events.clear();
    paste(model, "10.21.30.41");
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(model.scroll_value(), 8);
}

// Texts that are almost an address keep the ordinary paste: the box takes the text as pasted (or 255).
TEST(PasteWholeAddress, NearMissesKeepTheOrdinaryPaste)
{
    const std::vector<std::string> near_misses = {
        "1.5",
        "300.1.1.1",
        "1.2.3",
        "1.2.3.4/33",
        "1.2.3.4/032",
        "1.2.3.4/0",
        "1.2.3.4 255.0.255.0",
        "1.2.3.4 / 24",
        "1. 2.3.4",
        "192.168.1.77\n255.255.255.0",
    };
    for (const std::string& text : near_misses) {
        SCOPED_TRACE(text);
        StartedWindow pasted;
        click_into(pasted, sub_address(0));
        type_text(pasted, "77");
        click_into(pasted, sub_address(1));
        paste(pasted, text);

        StartedWindow edited;
        click_into(edited, sub_address(0));
        type_text(edited, "77");
        click_into(edited, sub_address(1));
        edited.edit_text(sub_address(1), text, utf8::character_count(text));

        EXPECT_EQ(snapshot(pasted), snapshot(edited));
        EXPECT_EQ(pasted.text(sub_address(0)), "77");
        EXPECT_EQ(pasted.text(sub_address(2)), "");
    }
}

TEST(PasteWholeAddress, AppliesOnlyToTheOctetBoxes)
{
    StartedWindow model;
    click_into(model, ControlId::txt_hosts);
    model.set_selection(ControlId::txt_hosts, 0, 1000);
    paste(model, "192.168.1.77/26");
    EXPECT_EQ(model.text(ControlId::txt_hosts), "192.168.1.77/26");
    EXPECT_EQ(model.text(sub_address(0)), "");
    EXPECT_EQ(model.scroll_value(), 16);
}

// The program's start address: a plain address takes its class's natural mask length, which a class-A
// address typed after start-up does not (the window starts on class A at 16); a given mask stays.
TEST(EnterStartAddress, GivesAPlainAddressItsClasssNaturalMaskLength)
{
    struct Case {
        std::string text;
        std::int16_t mask_length;
    };
    const Case cases[] = { { "10.0.0.1", 8 }, { "127.0.0.1", 16 }, { "172.16.5.9", 16 }, { "192.168.1.77", 24 },
        { "240.1.2.3", 24 }, { "10.0.0.1/20", 20 }, { "192.168.1.77 255.0.0.0", 8 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StartedWindow model;
        enter_start_address(model, read_whole_address(c.text).value());
        EXPECT_EQ(model.scroll_value(), c.mask_length);
        EXPECT_EQ(model.focus(), sub_address(0));
    }
    StartedWindow typed;
    type_text(typed, "10.0.0.1");
    EXPECT_EQ(typed.scroll_value(), 16);
}

/*
 * Drives a started window model the way a user does, typing an address into the address boxes and
 * dragging the mask scroll bar, then checks the text of every output control. A table fixes each
 * label for chosen addresses and masks. Random rounds compare the subnet, broadcast and host range
 * with reference integer arithmetic. Further tests check the start-up run, that running the
 * recalculation handler again changes nothing and writes each output control once and no input,
 * and how host binary cells edited by hand are copied and read.
 */
#include "model_observation.h"
#include "tests/support/reference_arithmetic.h"
#include "tests/support/started_window.h"
#include "text/utf8.h"
#include "window/text_editing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>

using namespace kestrin;
using namespace kestrin::testing;

namespace {

// One field per output label; the three arrays hold the four binary octet boxes of the mask,
// subnet and broadcast.
struct Expected {
    std::string_view mask_bits, mask, info0, info1, info3, info2, sub2;
    std::array<std::string_view, 4> mask_bin, subnet_bin, broad_bin;
    std::string_view subnet, broadcast, hosts;
};

// One expectation covers two controls: the mask must appear in both lbl_subnet_mask and
// lbl_bonus2, and the subnet in both lbl_the_subnet and lbl_bonus.
void expect_window(const WindowModel& model, const Expected& e)
{
    EXPECT_EQ(model.text(ControlId::lbl_mask_bits), e.mask_bits);
    EXPECT_EQ(model.text(ControlId::lbl_subnet_mask), e.mask);
    EXPECT_EQ(model.text(ControlId::lbl_bonus2), e.mask);
    EXPECT_EQ(model.text(lbl_info(0)), e.info0);
    EXPECT_EQ(model.text(lbl_info(1)), e.info1);
    EXPECT_EQ(model.text(lbl_info(3)), e.info3);
    EXPECT_EQ(model.text(lbl_info(2)), e.info2);
    EXPECT_EQ(model.text(ControlId::lbl_sub2), e.sub2);
    // An empty expectation leaves that octet unchecked.
    const auto expect_octets = [&model](ControlId first, const std::array<std::string_view, 4>& octets) {
        for (int i = 0; i < 4; ++i) {
            const std::string_view octet = octets[static_cast<std::size_t>(i)];
            EXPECT_TRUE(octet.empty() || model.text(element(first, i)) == octet)
                << display_name(element(first, i)) << " holds " << model.text(element(first, i));
        }
    };
    expect_octets(ControlId::sub_mask_bin_0, e.mask_bin);
    expect_octets(ControlId::txt_act_subnet_0, e.subnet_bin);
    expect_octets(ControlId::txt_broad_bin_0, e.broad_bin);
    EXPECT_EQ(model.text(ControlId::lbl_the_subnet), e.subnet);
    EXPECT_EQ(model.text(ControlId::lbl_bonus), e.subnet);
    EXPECT_EQ(model.text(ControlId::lbl_the_broad), e.broadcast);
    EXPECT_EQ(model.text(ControlId::txt_hosts), e.hosts);
}

struct Case {
    std::string_view name;
    std::string_view typed; // into sub_address(0) onwards, "." moving to the next box
    std::int16_t mask_length; // 0: leave the scroll bar where typing put it
    Expected expected;
};

// Full and empty binary octets, used in the table below.
constexpr std::string_view ones = "11111111", zeros = "00000000";

const Case cases[] = {
    { "start-up", "", 0,
        { " 16", "255.255.0.0", " 8", "254", "16", "65534", "无效子网 - 全为1", { ones, ones, zeros, zeros },
            { zeros, zeros, zeros, zeros }, { zeros, zeros, ones, ones }, " 0. 0. 0. 0", " 0. 0. 255. 255",
            " 0. 0. 0. 1 到  0. 0. 255. 254" } },
    { "class C address subnetted to 26", "192.168.1.77", 26,
        { " 26", "255.255.255.192", " 2", "2", "6", "62", "Subnetting", { ones, ones, ones, "11000000" },
            { "11000000", "10101000", "00000001", "01000000" }, { "11000000", "10101000", "00000001", "01111111" },
            " 192. 168. 1. 64", " 192. 168. 1. 127", " 192. 168. 1. 65 到  192. 168. 1. 126" } },
    { "class C address supernetted to 20", "192.168.1.77", 20,
        { " 20", "255.255.240.0", "", "", "", "", "Supernetting", { ones, ones, "11110000", zeros }, {}, {},
            " 192. 168. 0. 0", " 192. 168. 15. 255", " 192. 168. 0. 1 到  192. 168. 15. 254" } },
    { "point-to-point /31 lists both addresses", "192.168.1.77", 31,
        { " 31", "255.255.255.254", " 7", "126", "1", "0", "Subnetting", { ones, ones, ones, "11111110" },
            { "", "", "", "01001100" }, { "", "", "", "01001101" }, " 192. 168. 1. 76", " 192. 168. 1. 77",
            " 192. 168. 1. 76 到  192. 168. 1. 77" } },
    { "/32 is the address itself", "192.168.1.77", 32,
        { " 32", "255.255.255.255", " 8", "254", "0", "0", "Subnetting", { ones, ones, ones, ones },
            { "", "", "", "01001101" }, { "", "", "", "01001101" }, " 192. 168. 1. 77", " 192. 168. 1. 77",
            " 192. 168. 1. 77 到  192. 168. 1. 77" } },
    { "zero subnet bits skip the check", "10.1.2.3", 8,
        { " 8", "255.0.0.0", " 0", "0", "24", "16777214", "Subnetting", { ones, zeros, zeros, zeros }, {}, {},
            " 10. 0. 0. 0", " 10. 255. 255. 255", " 10. 0. 0. 1 到  10. 255. 255. 254" } },
    { "subnet field all zeros", "10.0.5.1", 16,
        { " 16", "255.255.0.0", " 8", "254", "16", "65534", "警告!子网 - 全为0", {}, {}, {}, " 10. 0. 0. 0",
            " 10. 0. 255. 255", " 10. 0. 0. 1 到  10. 0. 255. 254" } },
    { "subnet field all ones", "10.255.5.1", 16,
        { " 16", "255.255.0.0", " 8", "254", "16", "65534", "无效子网 - 全为1", {}, {}, {}, " 10. 255. 0. 0",
            " 10. 255. 255. 255", " 10. 255. 0. 1 到  10. 255. 255. 254" } },
    { "unwritten host cells count as ones in the check only", "10", 0,
        { " 16", "255.255.0.0", " 8", "254", "16", "65534", "无效子网 - 全为1", {}, {}, {}, " 10. 0. 0. 0",
            " 10. 0. 255. 255", " 10. 0. 0. 1 到  10. 0. 255. 254" } },
    { "mask length 1 with class B", "172.16.5.9", 1,
        { " 1", "128.0.0.0", "", "", "", "", "Supernetting", { "10000000", zeros, zeros, zeros }, {}, {},
            " 128. 0. 0. 0", " 255. 255. 255. 255", " 128. 0. 0. 1 到  255. 255. 255. 254" } },
    { "most subnets", "10.1.2.3", 32,
        { " 32", "255.255.255.255", " 24", "16777214", "0", "0", "Subnetting", {}, {}, {}, " 10. 1. 2. 3",
            " 10. 1. 2. 3", " 10. 1. 2. 3 到  10. 1. 2. 3" } },
};

}

// Each case starts from a fresh window; a mask length of 0 skips the drag.
TEST(Recalculation, ShowsTheResultsForEachAddressAndMask)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedWindow model;
        type_text(model, c.typed);
        if (c.mask_length != 0)
            drag_scroll_bar(model, c.mask_length);
        expect_window(model, c.expected);
    }
}

// A WindowModel that has only been constructed still holds its initial texts and has run no
// recalculation. A started one has run exactly once, with class 1, mask 16, focus on the first
// address box and empty inputs, and it has overwritten both bonus labels.
TEST(Recalculation, StartUpReplacesTheInitialTextsBeforeTheWindowIsShown)
{
    WindowModel created;
    EXPECT_EQ(created.text(ControlId::lbl_bonus), "0.0.0.0");
    EXPECT_EQ(created.class_number(), 0);
    EXPECT_EQ(created.recalculation_count(), 0u);

    StartedWindow model;
    EXPECT_EQ(model.recalculation_count(), 1u);
    EXPECT_EQ(model.class_number(), 1);
    EXPECT_EQ(model.scroll_value(), 16);
    EXPECT_EQ(model.focus(), sub_address(0));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(model.text(sub_address(i)), "");
        EXPECT_EQ(model.text(sub_host_bin(i)), "");
    }
    EXPECT_EQ(model.text(ControlId::sub_class), "");
    EXPECT_NE(model.text(ControlId::lbl_bonus), "0.0.0.0");
    EXPECT_NE(model.text(ControlId::lbl_bonus2), "0.0.0.0");
}

TEST(Recalculation, AgreesWithIntegerArithmeticForRandomAddressesAndMasks)
{
    // Masks stay within 1–30; each round types the dotted address and then drags, as in the table
    // test.
    std::mt19937 random(20260415);
    for (int round = 0; round < 400; ++round) {
        const std::uint32_t address = random();
        const auto mask_length = static_cast<std::int16_t>(1 + random() % 30);
        StartedWindow model;
        const std::string typed = reference::dotted(address);
        type_text(model, typed);
        drag_scroll_bar(model, mask_length);

        SCOPED_TRACE(typed + "/" + std::to_string(mask_length));
        EXPECT_EQ(model.text(ControlId::lbl_the_subnet),
            reference::window_dotted(reference::subnet_of(address, mask_length)));
        EXPECT_EQ(model.text(ControlId::lbl_the_broad),
            reference::window_dotted(reference::broadcast_of(address, mask_length)));
        EXPECT_EQ(model.text(ControlId::txt_hosts), reference::window_host_range(address, mask_length));
    }
}

// A second run of the handler must reproduce the snapshot exactly. The recorder shows it never
// writes an address box, the scroll bar, the class box or a host binary box.
TEST(Recalculation, RunningAgainChangesNothingAndWritesNoInput)
{
    StartedWindow model;
    type_text(model, "172.16.5.9");
    drag_scroll_bar(model, 27);
    const auto before = snapshot(model);
    WriteRecorder recorder;
    model.set_observer(&recorder);
    model.scr_mask_bits_Change();
    EXPECT_EQ(snapshot(model), before);
    for (const ControlId id : recorder.writes) {
        EXPECT_FALSE(sub_address_index(id).has_value());
        EXPECT_NE(id, ControlId::scr_mask_bits);
        EXPECT_NE(id, ControlId::sub_class);
        for (int i = 0; i < 4; ++i)
            EXPECT_NE(id, sub_host_bin(i));
    }
    // Every output is rewritten on every run, each once here (the check leaves "Subnetting" standing).
    const std::set<ControlId> written(recorder.writes.begin(), recorder.writes.end());
    EXPECT_EQ(written.size(), recorder.writes.size());
    std::set<ControlId> outputs { ControlId::lbl_mask_bits, ControlId::lbl_subnet_mask, ControlId::lbl_bonus2,
        ControlId::lbl_sub2, ControlId::lbl_the_subnet, ControlId::lbl_bonus, ControlId::lbl_the_broad,
        ControlId::txt_hosts };
    // Adds the four octet boxes of each of the four per-octet outputs: 8 single controls plus 16
    // boxes gives 24 controls.
    for (int i = 0; i < 4; ++i)
        outputs.insert({ lbl_info(i), sub_mask_bin(i), txt_act_subnet(i), txt_broad_bin(i) });
    EXPECT_EQ(written, outputs);
}

TEST(Recalculation, CopiesWhateverCharactersTheUserTypedIntoAHostCell)
{
    // The binary boxes are editable and have no handler; a later run copies their characters as they are.
    StartedWindow model;
    type_text(model, "192.168.1.77");
    drag_scroll_bar(model, 28);
    // Under /28 the first four characters of the cell are copied as typed and the host half
    // becomes 0000 or 1111. The labels read 32 and 47 (0010 0000 and 0010 1111) because, of the
    // copied characters, only the "1" counts as a one bit.
    model.set_text(sub_host_bin(3), "中x1文 1111");
    model.scr_mask_bits_Change();
    EXPECT_EQ(model.text(txt_act_subnet(3)), "中x1文0000");
    EXPECT_EQ(model.text(txt_broad_bin(3)), "中x1文1111");
    EXPECT_EQ(model.text(ControlId::lbl_the_subnet), " 192. 168. 1. 32");
    EXPECT_EQ(model.text(ControlId::lbl_the_broad), " 192. 168. 1. 47");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(utf8::character_count(model.text(txt_act_subnet(i))), 8u);
        EXPECT_EQ(utf8::character_count(model.text(txt_broad_bin(i))), 8u);
    }
    EXPECT_TRUE(utf8::is_valid(model.text(ControlId::txt_hosts)));
}

// With an empty address and mask /24, leading blanks are skipped and short cells are padded on the
// right with zeros, so "  11 ", "1" and a blank cell read as 192, 128 and 0.
TEST(Recalculation, ReadsShortAndBlankHostCellsThroughTheGuardedReading)
{
    StartedWindow model;
    drag_scroll_bar(model, 24);
    model.set_text(sub_host_bin(0), "  11 ");
    model.set_text(sub_host_bin(1), "1");
    model.set_text(sub_host_bin(2), "   ");
    model.scr_mask_bits_Change();
    EXPECT_EQ(model.text(txt_act_subnet(0)), "11000000");
    EXPECT_EQ(model.text(txt_act_subnet(1)), "10000000");
    EXPECT_EQ(model.text(txt_act_subnet(2)), "00000000");
    EXPECT_EQ(model.text(ControlId::lbl_the_subnet), " 192. 128. 0. 0");
}

/*
 * Checks the fixed table of window controls and the window's own fields. The table has sixty
 * entries in slot order. Every control but a line has a distinct tab index, and together they run
 * 0 to 57. Only five controls are tab stops, each display name reads back to its control, and
 * every initial text matches byte for byte. The texts that name the maker are rebuilt from the
 * identity constants, so they hold whatever those constants are. The four-by-four binary panel's
 * boxes share one size, colour and font. Each contained control must fit inside its frame.
 */
#include "identity/identity.h"
#include "window/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace kestrin;

TEST(Layout, HoldsSixtyControlsInIdentifierOrder)
{
    // Entry i must be the control whose slot is i, so the table can be indexed by slot.
    ASSERT_EQ(control_layouts.size(), 60u);
    for (std::size_t i = 0; i < control_layouts.size(); ++i)
        EXPECT_EQ(slot(control_layouts[i].id), i);
}

TEST(Layout, TabIndicesRunFromZeroTo57WithoutAGap)
{
    std::set<int> indices;
    for (const ControlLayout& layout : control_layouts) {
        // A line control must have no tab index. Since there are 60 entries and 58 distinct
        // indices, exactly two entries are lines.
        if (layout.kind == ControlKind::line) {
            EXPECT_FALSE(layout.tab_index.has_value());
            continue;
        }
        ASSERT_TRUE(layout.tab_index.has_value()) << display_name(layout.id);
        EXPECT_TRUE(indices.insert(*layout.tab_index).second) << display_name(layout.id);
    }
    // 58 distinct values whose least is 0 and greatest is 57 leave no room for a gap.
    EXPECT_EQ(indices.size(), 58u);
    EXPECT_EQ(*indices.begin(), 0);
    EXPECT_EQ(*indices.rbegin(), 57);
}

TEST(Layout, OnlyTheOctetBoxesAndTheHostRangeAreTabStops)
{
    std::vector<std::string> stops;
    // focus_order lists the focusable controls in focus order. Keeping only the tab stops makes
    // the expected list an order as well as a set.
    for (const ControlId id : focus_order()) {
        if (layout_of(id).tab_stop)
            stops.emplace_back(display_name(id));
    }
    const std::vector<std::string> expected { "sub_address(0)", "sub_address(1)", "sub_address(2)", "sub_address(3)",
        "txt_hosts" };
    EXPECT_EQ(stops, expected);
    // The text boxes (four octets, sixteen binary boxes, the host range), the scroll bar and the button.
    EXPECT_EQ(focus_order().size(), 23u);
}

TEST(Layout, NamesRoundTripAndArraysAreIndexedFromZero)
{
    for (const ControlLayout& layout : control_layouts)
        EXPECT_EQ(control_named(display_name(layout.id)), layout.id) << display_name(layout.id);
    // Array elements are named with their index in parentheses, counted from zero. Index 4 of a
    // four-element array is not a name, and neither is the bare array name.
    EXPECT_EQ(display_name(sub_address(2)), "sub_address(2)");
    EXPECT_EQ(display_name(lbl_info(3)), "lbl_info(3)");
    EXPECT_EQ(display_name(txt_broad_bin(0)), "txt_broad_bin(0)");
    EXPECT_EQ(control_named("sub_address(4)"), std::nullopt);
    EXPECT_EQ(control_named("sub_address"), std::nullopt);
}

// The fixed texts keep exactly their blanks, leading and trailing ones included.
TEST(Layout, FixedTextsKeepTheirBlanks)
{
    struct Case {
        ControlId id;
        std::string_view text;
    };
    const Case cases[] = {
        { ControlId::Label2_0, "子 网 位   " },
        { ControlId::Label2_2, " 子网最多  " },
        { ControlId::Label2_3, " 主机最多" },
        { ControlId::Label1, "掩 码 位 " },
        { ControlId::Label2_1, "主 机 位 " },
        { ControlId::Label3_0, "子  网" },
        { ControlId::Label3_1, "子  网" },
        { ControlId::Label3_2, "广播地址 " },
        { ControlId::Label3_3, "广播地址 " },
        { ControlId::Label4, "当前主机范围      " },
        { ControlId::Label9_0, "当前网络:       " },
        { ControlId::Label9_1, "子网掩码:   " },
        { ControlId::Command2, "退出" },
        { ControlId::sub_Label1, "主机 IP" },
        { ControlId::sub_label2_0, "主机" },
        { ControlId::sub_label2_1, "掩码" },
        { ControlId::Label8, "注释到:" },
        { ControlId::lbl_bonus, "0.0.0.0" },
        { ControlId::lbl_bonus2, "0.0.0.0" },
    };
    // The texts are compared exactly, so every leading and trailing blank must match.
    for (const Case& c : cases)
        EXPECT_EQ(layout_of(c.id).initial_text, c.text) << display_name(c.id);
    EXPECT_EQ(window_layout.version_text, "1.00.0006");
    EXPECT_EQ(window_layout.client_width, 7815);
    EXPECT_EQ(window_layout.client_height, 6195);
}

// The texts that name the maker are made of fixed pieces and blanks around the maker's names and addresses,
// whatever those are.
TEST(Layout, MakerTextsJoinTheirPiecesAroundTheIdentity)
{
    // It is copied into a std::string so it can be joined to string literals with +.
    const std::string web_address = identity::web_address;
    EXPECT_EQ(window_layout.caption,
        std::string(identity::product_name) + " v1.0       -----  子 网 掩 码 计 算 器 -----     " + web_address);
    EXPECT_EQ(layout_of(ControlId::Label5).initial_text,
        std::string(identity::product_name) + "     -- 计算 IP 子网的免费工具 --    作者: " + identity::author_name
            + "   1998 年 4 月      汉化: " + identity::translator_name + "          ");
    EXPECT_EQ(layout_of(ControlId::Label6).initial_text, "请访问: " + web_address + "       ");
    EXPECT_EQ(layout_of(ControlId::Label7).initial_text, identity::contact_email);
}

TEST(Layout, PlacesTheBinaryPanelInColumnsAndRows)
{
    // The first control of each panel row. element(first, column) steps to the column-th control
    // of that row's array.
    const ControlId first_of_rows[] = { ControlId::sub_host_bin_0, ControlId::sub_mask_bin_0,
        ControlId::txt_act_subnet_0, ControlId::txt_broad_bin_0 };
    const int tops[] = { 240, 600, 1080, 1920 };
    // The tab order runs right to left in the first two rows (13 down to 10) and left to right in
    // the last two (29 up to 32).
    const int tab_indices[][4] = { { 13, 12, 11, 10 }, { 9, 8, 7, 6 }, { 29, 30, 31, 32 }, { 37, 38, 39, 40 } };
    for (std::size_t row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const ControlLayout& box = layout_of(element(first_of_rows[row], column));
            SCOPED_TRACE(display_name(box.id));
            EXPECT_EQ(box.kind, ControlKind::text_box);
            EXPECT_EQ(box.container, ControlId::sub_mask_frame);
            // Columns are 1080 apart and boxes 975 wide, leaving 105 between them: column 3 starts
            // at 960 + 3240 = 4200.
            EXPECT_EQ(box.left, 960 + 1080 * column);
            EXPECT_EQ(box.top, tops[row]);
            EXPECT_EQ(box.width, 975);
            EXPECT_EQ(box.height, 285);
            EXPECT_EQ(box.tab_index, tab_indices[row][column]);
            EXPECT_FALSE(box.tab_stop);
            EXPECT_FALSE(box.border);
            ASSERT_TRUE(box.back_color.has_value());
            EXPECT_EQ(box.back_color->red, 255);
            EXPECT_EQ(box.back_color->green, 255);
            EXPECT_EQ(box.back_color->blue, 0);
            ASSERT_TRUE(box.font.has_value());
            EXPECT_EQ(box.font->face, "Courier");
            EXPECT_EQ(box.font->points, 9.75);
            EXPECT_FALSE(box.accessible_name.empty());
        }
    }
}

TEST(Layout, EveryControlSitsInsideItsContainer)
{
    for (const ControlLayout& layout : control_layouts) {
        // Controls without a container, and lines, are skipped. The right and bottom edges are
        // checked against the frame's width and height, so positions are taken as offsets within
        // the frame.
        if (!layout.container || layout.kind == ControlKind::line)
            continue;
        const ControlLayout& frame = layout_of(*layout.container);
        SCOPED_TRACE(display_name(layout.id));
        EXPECT_EQ(frame.kind, ControlKind::frame);
        EXPECT_LE(layout.left + layout.width, frame.width);
        // sub_class reaches 15 twips into Frame1 below it, but stays within its own frame.
        EXPECT_LE(layout.top + layout.height, frame.height);
    }
}

// The planner's columns on rows of each kind and family, the copied text with its heading, the summary
// line, and the contrast of a coloured row's text in both themes.
#include "planner/plan_rows.h"

#include "planner_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrin;
using namespace kestrin::planner;
using namespace kestrin::planner::testing;

namespace {

// A /24 root split into two /25 halves. The first half's name holds a tab and its note holds two
// lines, so the cells must flatten both.
plan::Plan office_plan()
{
    return plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::Divide { block("10.0.0.0/24") },
        plan::SetName { block("10.0.0.0/25"), "web\tfront" },
        plan::SetNote { block("10.0.0.0/25"), "机房 A\n第二行" } });
}

// label is shown in the trace, block picks the row, column picks the cell, and expected is its
// exact text.
struct CellCase {
    std::string_view label;
    std::string_view block;
    RowColumn column;
    std::string_view expected;
};

// The root's host count adds its leaves' counts: two /25s of 128 addresses, each losing network
// and broadcast, give 126 + 126 = 252. The IPv6 plan splits a /48 into /50 leaves and also holds a
// separate /126 root.
TEST(PlanRows, CellsOfEachKindOfRow)
{
    const plan::Plan office = office_plan();
    const plan::Plan wide = plan_of({ plan::AddRoot { block("2001:db8::/48") },
        plan::DivideTo { block("2001:db8::/48"), 50 }, plan::AddRoot { block("2001:db8:1::/126") } });
    const CellCase cases[] = {
        { "root subnet", "10.0.0.0/24", RowColumn::subnet, "10.0.0.0/24" },
        { "root mask", "10.0.0.0/24", RowColumn::mask, "255.255.255.0" },
        { "root range", "10.0.0.0/24", RowColumn::range, "10.0.0.0 - 10.0.0.255" },
        { "a root has no range of hosts", "10.0.0.0/24", RowColumn::usable_range, "—" },
        { "a root counts its leaves' hosts", "10.0.0.0/24", RowColumn::usable_count, "252" },
        { "a tab in a name is a blank", "10.0.0.0/25", RowColumn::name, "web front" },
        { "a note's first line", "10.0.0.0/25", RowColumn::note, "机房 A" },
        { "leaf hosts", "10.0.0.128/25", RowColumn::usable_range, "10.0.0.129 - 10.0.0.254" },
        { "leaf count", "10.0.0.128/25", RowColumn::usable_count, "126" },
        { "no name", "10.0.0.128/25", RowColumn::name, "" },
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(cell_text(office, node(office, c.block), c.column), c.expected);
    }
    // Blocks of /64 or larger are counted in /64s: a /50 holds 2^(64−50) = 16384 of them and the
    // /48 holds 65536. A /126 holds 4 addresses, and leaving out the anycast one gives 3.
    const CellCase ipv6_cases[] = {
        { "an IPv6 prefix", "2001:db8::/50", RowColumn::mask, "/50" },
        { "/64s in a block of /64 or larger", "2001:db8::/50", RowColumn::usable_count, "16384 个 /64" },
        { "/64s in the root", "2001:db8::/48", RowColumn::usable_count, "65536 个 /64" },
        { "hosts below /64 leave out the anycast address", "2001:db8:1::/126", RowColumn::usable_count, "3" },
        { "an IPv6 range", "2001:db8:1::/126", RowColumn::range, "2001:db8:1:: - 2001:db8:1::3" },
    };
    for (const CellCase& c : ipv6_cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(cell_text(wide, node(wide, c.block), c.column), c.expected);
    }
}

// Switching the plan to aws moves the .128/25 leaf's first host from .129 to .132, so 128 − 5 =
// 123 hosts remain.
TEST(PlanRows, UsableColumnsFollowTheRule)
{
    plan::Plan plan = office_plan();
    apply_all(plan, { plan::SetReservation { plan::Reservation::aws } });
    EXPECT_EQ(cell_text(plan, node(plan, "10.0.0.128/25"), RowColumn::usable_range), "10.0.0.132 - 10.0.0.254");
    EXPECT_EQ(cell_text(plan, node(plan, "10.0.0.128/25"), RowColumn::usable_count), "123");
}

// The mask column's title changes with the families the plan holds: IPv4 only, both families, then
// IPv6 only after the IPv4 root is removed. An empty plan holds no IPv6.
TEST(PlanRows, TheFamiliesHeldNameTheMaskColumnAndWidenTheRows)
{
    plan::Plan plan = plan_of({ plan::AddRoot { block("10.0.0.0/24") } });
    EXPECT_EQ(mask_title(plan), "掩码");
    EXPECT_FALSE(holds_ipv6(plan));
    apply_all(plan, { plan::AddRoot { block("2001:db8::/48") } });
    EXPECT_EQ(mask_title(plan), "掩码/前缀");
    EXPECT_TRUE(holds_ipv6(plan));
    apply_all(plan, { plan::RemoveRoot { block("10.0.0.0/24") } });
    EXPECT_EQ(mask_title(plan), "前缀");
    EXPECT_TRUE(holds_ipv6(plan));
    EXPECT_FALSE(holds_ipv6(plan::Plan {}));
}

// Row 0 is the /24 root, so this range copies the two /25 rows. In the copied text the tab in the
// name is already a blank, only the note's first line is kept, and an empty name leaves two tabs
// side by side.
TEST(PlanRows, CopiedTextHasAHeadingAndATabSeparatedLineARow)
{
    const plan::Plan plan = office_plan();
    const RowRange rows[] = { { 1, 2 } };
    EXPECT_EQ(copied_text(plan, rows),
        "子网\t名称\t掩码\t地址范围\t可用主机\t可用主机数\t备注\n"
        "10.0.0.0/25\tweb front\t255.255.255.128\t10.0.0.0 - 10.0.0.127\t10.0.0.1 - 10.0.0.126\t126\t机房 A\n"
        "10.0.0.128/25\t\t255.255.255.128\t10.0.0.128 - 10.0.0.255\t10.0.0.129 - 10.0.0.254\t126\t\n");
    // A range running past the last row is clipped: only row 2 is copied, so the heading and one
    // line make two newlines.
    const RowRange past_the_end[] = { { 2, 9 } };
    const std::string clipped = copied_text(plan, past_the_end);
    EXPECT_EQ(std::count(clipped.begin(), clipped.end(), '\n'), 2);
}

TEST(PlanRows, SummaryLine)
{
    plan::Plan plan = plan_of({ plan::AddRoot { block("10.0.0.0/8") }, plan::DivideTo { block("10.0.0.0/8"), 10 },
        plan::SetName { block("10.0.0.0/10"), "a" } });
    EXPECT_EQ(
        summary_line(plan, plan.root(0)), "已分配 4,194,304 个地址，空闲 12,582,912 个地址，最大空闲块 10.64.0.0/10");
    // Naming the root counts the whole /8 (16,777,216 addresses) as allocated, so nothing is left
    // free.
    apply_all(plan, { plan::SetName { block("10.0.0.0/8"), "all" } });
    EXPECT_EQ(summary_line(plan, plan.root(0)), "已分配 16,777,216 个地址，空闲 0 个地址，无空闲块");
}

// Commas go in every three digits counted from the right. power_of_two(128) checks a count one
// past the largest 128-bit value.
TEST(PlanRows, GroupedCounts)
{
    EXPECT_EQ(grouped(plan::AddressCount { 0 }), "0");
    EXPECT_EQ(grouped(plan::AddressCount { 999 }), "999");
    EXPECT_EQ(grouped(plan::AddressCount { 1000 }), "1,000");
    EXPECT_EQ(grouped(plan::AddressCount::power_of_two(128)), "340,282,366,920,938,463,463,374,607,431,768,211,456");
}

TEST(PlanRows, ColouredRowsReadAtLeastFourAndAHalfToOne)
{
    // A row with no colour gets no colours at all.
    EXPECT_FALSE(row_colours(plan::Labels { "x", "", std::nullopt }, plan::Theme::light));
    for (const plan::Theme theme : { plan::Theme::light, plan::Theme::dark }) {
        for (const plan::NamedColour named : plan::named_colours) {
            const auto colours = row_colours(plan::Labels { "", "", plan::Colour { named } }, theme);
            // ASSERT keeps the dereference below from running on an empty result.
            ASSERT_TRUE(colours);
            EXPECT_GE(plan::contrast_ratio(colours->background, colours->text), 4.5)
                << plan::colour_name(named) << (theme == plan::Theme::dark ? " dark" : " light");
        }
        // Black or white text reaches 4.5:1 on any custom colour: the worst is a middle grey.
        for (int red = 0; red < 256; red += 15) {
            for (int green = 0; green < 256; green += 15) {
                for (int blue = 0; blue < 256; blue += 15) {
                    const plan::Rgb rgb { static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                        static_cast<std::uint8_t>(blue) };
                    const auto colours = row_colours(plan::Labels { "", "", plan::Colour::custom(rgb) }, theme);
                    ASSERT_GE(plan::contrast_ratio(colours->background, colours->text), 4.5)
                        << red << ',' << green << ',' << blue;
                }
            }
        }
    }
}

} // namespace

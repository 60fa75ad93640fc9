// The divisions beside the rows: the bars and cells of the rows in sight, found from any row, with their
// clicks, labels, tooltips and accessible names; the division under a point; the labels a join removes.
#include "planner/divisions.h"

#include "planner_fixture.h"

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::planner;
using namespace kestrin::planner::testing;

namespace {

// Rows: 0 the root 10.0.0.0/24, 1 10.0.0.0/26, 2 10.0.0.64/26, 3 10.0.0.128/25.
plan::Plan three_leaves()
{
    return plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::Divide { block("10.0.0.0/24") },
        plan::Divide { block("10.0.0.0/25") } });
}

TEST(Divisions, BarsSpanTheirLeavesAndCellsTheirRow)
{
    const plan::Plan plan = three_leaves();
    // Ten rows are asked for though the plan has four; levels counts the root's level and the two
    // below it.
    const DivisionsInSight in_sight = divisions_in_sight(plan, 0, 10);
    EXPECT_EQ(in_sight.levels, 3);
    const std::vector<Division> expected {
        { block("10.0.0.0/24"), 0, { 0, 4 }, DivisionAction::join, true, "/24", "合并为 10.0.0.0/24",
            "合并 10.0.0.0/24" },
        { block("10.0.0.0/25"), 1, { 1, 2 }, DivisionAction::join, true, "/25", "合并为 10.0.0.0/25",
            "合并 10.0.0.0/25" },
        { block("10.0.0.0/26"), 2, { 1, 1 }, DivisionAction::divide, true, "/26", "划分为 10.0.0.0/27 和 10.0.0.32/27",
            "划分 10.0.0.0/26" },
        { block("10.0.0.64/26"), 2, { 2, 1 }, DivisionAction::divide, true, "/26",
            "划分为 10.0.0.64/27 和 10.0.0.96/27", "划分 10.0.0.64/26" },
        { block("10.0.0.128/25"), 1, { 3, 1 }, DivisionAction::divide, true, "/25",
            "划分为 10.0.0.128/26 和 10.0.0.192/26", "划分 10.0.0.128/25" },
    };
    EXPECT_EQ(in_sight.divisions, expected);
}

TEST(Divisions, RowsInTheMiddleStillShowTheBarsThatBeganAbove)
{
    const plan::Plan plan = three_leaves();
    const DivisionsInSight in_sight = divisions_in_sight(plan, 2, 1);
    ASSERT_EQ(in_sight.divisions.size(), 3u);
    EXPECT_EQ(in_sight.divisions[0].block, block("10.0.0.0/24"));
    EXPECT_EQ(in_sight.divisions[0].rows, (plan::RowSpan { 0, 4 }));
    EXPECT_EQ(in_sight.divisions[1].block, block("10.0.0.0/25"));
    EXPECT_EQ(in_sight.divisions[2].block, block("10.0.0.64/26"));
    // A window that starts at row 4, past the last row, yields nothing.
    EXPECT_TRUE(divisions_in_sight(plan, 4, 10).divisions.empty());
}

TEST(Divisions, NamedParentsShowTheirNameAndCollapsedOnesExpand)
{
    plan::Plan plan = three_leaves();
    apply_all(plan, { plan::SetName { block("10.0.0.0/25"), "办公" } });
    EXPECT_EQ(divisions_in_sight(plan, 0, 4).divisions[1].label, "办公");

    // Collapsing hides the two /26 rows, leaving three divisions; the collapsed parent spans only
    // its own row and offers expand.
    plan.set_collapsed(node(plan, "10.0.0.0/25"), true);
    const DivisionsInSight in_sight = divisions_in_sight(plan, 0, 10);
    ASSERT_EQ(in_sight.divisions.size(), 3u);
    const Division& collapsed = in_sight.divisions[1];
    EXPECT_EQ(collapsed.action, DivisionAction::expand);
    EXPECT_EQ(collapsed.rows, (plan::RowSpan { 1, 1 }));
    EXPECT_EQ(collapsed.label, "/25 ▸");
    EXPECT_EQ(collapsed.accessible_name, "展开 10.0.0.0/25");
}

TEST(Divisions, TheSmallestBlockOfTheRuleCannotBeDivided)
{
    const plan::Plan standard
        = plan_of({ plan::AddRoot { block("192.0.2.0/31") }, plan::Divide { block("192.0.2.0/31") } });
    const DivisionsInSight standard_cells = divisions_in_sight(standard, 1, 1);
    const Division& host = standard_cells.divisions.back();
    EXPECT_FALSE(host.enabled);
    EXPECT_EQ(host.tooltip, "192.0.2.0/32 已是标准规则下最小的块");

    plan::Plan aws = plan_of({ plan::AddRoot { block("10.0.0.0/27") }, plan::Divide { block("10.0.0.0/27") } });
    // Under the aws reservation the /28 halves of a /27 are already the smallest allowed, so their
    // cell is disabled as well.
    apply_all(aws, { plan::SetReservation { plan::Reservation::aws } });
    EXPECT_FALSE(divisions_in_sight(aws, 1, 1).divisions.back().enabled);

    // A root with no children is a leaf on its own row, so it gets an enabled divide cell at level
    // 0.
    const plan::Plan root_alone = plan_of({ plan::AddRoot { block("2001:db8::/64") } });
    const DivisionsInSight root_cells = divisions_in_sight(root_alone, 0, 1);
    const Division& root_cell = root_cells.divisions.back();
    EXPECT_EQ(root_cell.action, DivisionAction::divide);
    EXPECT_EQ(root_cell.level, 0);
    EXPECT_TRUE(root_cell.enabled);
}

TEST(Divisions, DivisionAtAPoint)
{
    const plan::Plan plan = three_leaves();
    const DivisionsInSight in_sight = divisions_in_sight(plan, 0, 4);
    struct Case {
        std::size_t row;
        int level;
        std::optional<std::string_view> block;
    };
    const Case cases[] = {
        { 0, 0, "10.0.0.0/24" }, // the root's bar on its own row
        { 0, 1, std::nullopt }, // nothing beside a root's row
        { 3, 0, "10.0.0.0/24" },
        { 2, 1, "10.0.0.0/25" },
        { 2, 2, "10.0.0.64/26" },
        { 3, 1, "10.0.0.128/25" }, // a leaf's cell reaches to the last level
        { 3, 2, "10.0.0.128/25" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row << '/' << c.level);
        // division_at returns a pointer into in_sight, or null where no division covers the point,
        // so in_sight must outlive found.
        const Division* found = division_at(in_sight, c.row, c.level);
        ASSERT_EQ(found != nullptr, c.block.has_value());
        if (found) {
            EXPECT_EQ(found->block, block(*c.block));
        }
    }
}

TEST(Divisions, AMillionLeavesShowOnlyTheDivisionsOfTheRowsInSight)
{
    const plan::Plan plan
        = plan_of({ plan::AddRoot { block("10.0.0.0/8") }, plan::DivideTo { block("10.0.0.0/8"), 28 } });
    // Dividing a /8 down to /28 makes 2^(28-8) = 1048576 leaves, plus the root's row.
    ASSERT_EQ(plan.row_count(), (std::size_t { 1 } << 20) + 1);
    const DivisionsInSight in_sight = divisions_in_sight(plan, 600'000, 40);
    // Twenty levels of division below the root make 21 levels.
    EXPECT_EQ(in_sight.levels, 21);
    // Forty cells, and over them at each level j above the leaves at most ceil(40 / 2^j) + 1 bars.
    const auto cells = std::count_if(in_sight.divisions.begin(), in_sight.divisions.end(),
        [](const Division& d) { return d.action == DivisionAction::divide; });
    EXPECT_EQ(cells, 40);
    std::size_t most_bars = 0;
    for (int above = 1; above <= 20; ++above)
        most_bars += (40 + (std::size_t { 1 } << above) - 1) / (std::size_t { 1 } << above) + 1;
    EXPECT_LE(in_sight.divisions.size() - 40, most_bars);
    // Row 600010 lies inside the window; at level 0 it meets the root's bar, which spans every
    // row.
    const Division* root = division_at(in_sight, 600'010, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->rows, (plan::RowSpan { 0, plan.row_count() }));
    // Level 19 is one above the leaves at level 20, where each parent holds a pair of /28s.
    const Division* pair = division_at(in_sight, 600'010, 19);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->rows.count, 2u);
}

TEST(Divisions, AJoinCountsTheLabelledBlocksItTakesAway)
{
    plan::Plan plan = three_leaves();
    // Before any labels are set there is nothing a join would lose.
    EXPECT_EQ(labelled_below(plan, node(plan, "10.0.0.0/24")), 0u);
    apply_all(plan,
        { plan::SetName { block("10.0.0.0/24"), "own labels stay" }, plan::SetName { block("10.0.0.0/26"), "a" },
            plan::SetNote { block("10.0.0.64/26"), "note only" },
            plan::SetColour { block("10.0.0.0/25"), plan::NamedColour::blue } });
    EXPECT_EQ(labelled_below(plan, node(plan, "10.0.0.0/24")), 3u);
    EXPECT_EQ(labelled_below(plan, node(plan, "10.0.0.0/25")), 2u);
    // join_question puts the count it is given into the question.
    EXPECT_EQ(join_question(block("10.0.0.0/25"), 2),
        "合并 10.0.0.0/25 会去掉其下 2 个带名称、备注或颜色的块（撤销可以找回）。仍要合并吗？");
}

} // namespace

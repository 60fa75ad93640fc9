// What the planner's dialogs read: lengths, what a division to a length makes or why it cannot, the needs
// of an allocation line by line, and the allocation's preview against the edit the plan then applies.
#include "planner/edit_input.h"

#include "planner_fixture.h"

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::planner;
using namespace kestrin::planner::testing;

namespace {

TEST(EditInput, Lengths)
{
    struct Case {
        std::string_view text;
        std::optional<int> length;
    };
    const Case cases[]
        = { { "24", 24 }, { "/24", 24 }, { " /30 ", 30 }, { "8", 8 }, { "7", std::nullopt }, { "33", std::nullopt },
              { "", std::nullopt }, { "/", std::nullopt }, { "24a", std::nullopt }, { "-1", std::nullopt } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // With bounds 8 and 32 a slash and surrounding blanks are allowed, while 7, 33, trailing
        // letters, a sign and a lone slash are refused with a message naming the bounds.
        const auto read = read_length(c.text, 8, 32);
        if (c.length) {
            // std::get throws if read holds the other alternative, which fails the test.
            EXPECT_EQ(std::get<int>(read), *c.length);
        } else {
            EXPECT_NE(std::get<std::string>(read).find("不是 /8 到 /32 之间的前缀长度"), std::string::npos);
        }
    }
}

TEST(EditInput, DivideToSaysWhatItMakesOrWhyNot)
{
    plan::Plan plan = plan_of({ plan::AddRoot { block("10.0.0.0/8") } });
    struct Case {
        int length;
        bool possible;
        std::string_view text;
    };
    // A /8 divided to /9 makes 2^(9-8) = 2 blocks and to /28 2^20 = 1048576, the most one step
    // allows; /29 would need 21 levels, and /8 is no smaller than the block.
    const Case cases[] = {
        { 9, true, "2 个 /9" },
        { 16, true, "256 个 /16" },
        { 28, true, "1048576 个 /28" },
        { 29, false, "一次最多划分 20 级（1048576 块）" },
        { 8, false, "/8 不比 10.0.0.0/8 小" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const DivideToOutcome outcome = divide_to_outcome(plan, block("10.0.0.0/8"), c.length);
        EXPECT_EQ(outcome.possible, c.possible);
        EXPECT_EQ(outcome.text, c.text);
    }
    apply_all(plan, { plan::SetReservation { plan::Reservation::aws } });
    // With the aws reservation a /29 is refused as smaller than /28.
    EXPECT_EQ(divide_to_outcome(plan, block("10.0.0.0/24"), 29).text, "/29 小于AWS规则允许的 /28");
}

TEST(EditInput, NeedsOneALine)
{
    // A name and its need are split by a blank, a tab, an ASCII comma or a full-width comma; lines
    // are trimmed, blank lines skipped, and a name may hold a blank when a comma splits it from
    // the need.
    const auto needs = read_needs("web 100\n\n  数据库，50\nmgmt\t/28\nvpn gateway,/30\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<plan::Need>>(needs));
    const std::vector<plan::Need> expected { { "web", plan::HostCount { 100 } }, { "数据库", plan::HostCount { 50 } },
        { "mgmt", plan::PrefixLength { 28 } }, { "vpn gateway", plan::PrefixLength { 30 } } };
    EXPECT_EQ(std::get<std::vector<plan::Need>>(needs), expected);

    struct Bad {
        std::string_view text;
        std::string_view reason;
    };
    // Errors name the line counting from 1 and repeat its trimmed text; with no content at all
    // there is no line number.
    const Bad bad[] = {
        { "web 100\nweb", "第 2 行：要写名称和主机数（或 /前缀长度）：web" },
        { " 100", "第 1 行：要写名称和主机数（或 /前缀长度）：100" },
        { ", 100", "第 1 行：缺少名称：, 100" },
        { "web 0", "第 1 行：主机数不对：web 0" },
        { "web lots", "第 1 行：主机数不对：web lots" },
        { "web /129", "第 1 行：前缀长度不对：web /129" },
        { "\n  \n", "没有要分配的内容" },
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        const auto read = read_needs(b.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_EQ(std::get<std::string>(read), b.reason);
    }
}

TEST(EditInput, PreviewShowsWhatTheAllocationPlaces)
{
    plan::Plan plan = plan_of({ plan::AddRoot { block("10.0.0.0/16") }, plan::Divide { block("10.0.0.0/16") } });
    const std::vector<plan::Need> needs { { "web", plan::HostCount { 100 } }, { "db", plan::HostCount { 50 } },
        { "mgmt", plan::PrefixLength { 28 } } };
    const auto preview = allocation_preview(plan, block("10.0.0.0/17"), needs);
    ASSERT_TRUE(std::holds_alternative<std::vector<PlacedBlock>>(preview));
    const auto& placed = std::get<std::vector<PlacedBlock>>(preview);

    // The real edit on the real plan leaves the same leaves.
    apply_all(plan, { plan::Allocate { block("10.0.0.0/17"), needs } });
    std::vector<PlacedBlock> applied;
    plan.visit(node(plan, "10.0.0.0/17"), [&](const auto& visited) {
        if (plan.is_leaf(visited.node))
            applied.push_back({ visited.block, visited.labels.name });
    });
    EXPECT_EQ(placed, applied);
    ASSERT_GE(placed.size(), 4u);
    // web's 100 hosts get a /25 and db's 50 a /26, mgmt keeps its /28, and the space after them
    // starts with a free /28 at .208.
    EXPECT_EQ(preview_text({ placed.begin(), placed.begin() + 4 }),
        "10.0.0.0/25  web\n10.0.0.128/26  db\n10.0.0.192/28  mgmt\n10.0.0.208/28  （空闲）\n");
    // Now that the leaf is divided, it takes no allocation.
    EXPECT_EQ(std::get<std::string>(allocation_preview(plan, block("10.0.0.0/17"), needs)),
        "10.0.0.0/17 不是空闲块：只能分配到没有名称的叶子块");
    const auto too_much = allocation_preview(plan, block("10.0.128.0/17"), { { "all", plan::HostCount { 40000 } } });
    EXPECT_TRUE(std::holds_alternative<std::string>(too_much));
}

} // namespace

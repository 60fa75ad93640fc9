// Ctrl+F's search: by an address or a block inside a row, by a name in either case of its ASCII letters,
// the next match after a row and round to the top, and rows hidden under a collapsed parent.
#include "planner/row_search.h"

#include "planner_fixture.h"

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::planner;
using namespace kestrin::planner::testing;

namespace {

// Rows: 0 the root 10.0.0.0/24, 1 .0/26 "Web-1", 2 .64/26, 3 .128/25 "web-2"; 4 the root 2001:db8::/48.
plan::Plan named_plan()
{
    return plan_of({ plan::AddRoot { block("10.0.0.0/24") }, plan::Divide { block("10.0.0.0/24") },
        plan::Divide { block("10.0.0.0/25") }, plan::SetName { block("10.0.0.0/26"), "Web-1" },
        plan::SetName { block("10.0.0.128/25"), "web-2 机房" }, plan::AddRoot { block("2001:db8::/48") } });
}

TEST(RowSearch, FindsRows)
{
    const plan::Plan plan = named_plan();
    struct Case {
        std::string_view text;
        std::size_t after;
        std::optional<std::size_t> row;
    };
    const Case cases[] = {
        { "10.0.0.70", 0, 2 },
        { " 10.0.0.200 ", 3, 3 }, // an address finds its row wherever the search starts
        { "10.0.0.0/25", 0, 1 }, // a parent's first row
        { "10.0.0.0/24", 3, 0 },
        { "2001:db8::1", 0, 4 },
        { "192.168.0.1", 0, std::nullopt },
        { "WEB", 0, 1 },
        { "web", 1, 3 }, // the next one
        { "web", 3, 1 }, // round to the top
        { "机房", 0, 3 },
        { "", 0, std::nullopt },
        { "db", 0, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(find_row(plan, c.text, c.after), c.row);
    }
}

TEST(RowSearch, AHiddenRowIsFoundAsItsCollapsedParent)
{
    plan::Plan plan = named_plan();
    plan.set_collapsed(node(plan, "10.0.0.0/25"), true);
    EXPECT_EQ(find_row(plan, "Web-1", 0), 1u);
    EXPECT_EQ(find_row(plan, "10.0.0.70", 0), 1u);
    EXPECT_EQ(find_row(plan, "web-2", 0), 2u);
}

} // namespace

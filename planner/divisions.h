// The divisions beside the rows: one narrow column (a level) for each depth below a root. Each parent in
// sight is a bar spanning the rows of its leaves, labelled with its length ("/17") or its name, and a click
// joins it; each leaf (and each collapsed parent) has a cell of its own at its depth, "/24", and a click
// divides it (or shows the collapsed parent's rows again). Says what each click does, its tooltip and the
// name a screen reader gives its button, and how many labelled blocks a join takes away. Computed from the
// rows in sight only, O(rows in sight × depth), so that a plan of a million leaves costs what a screenful
// does. Draws nothing: app/ paints the bars and sends the edits.
#pragma once

#include "cidr/block.h"
#include "plan/plan.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kestrin::planner {

enum class DivisionAction {
    join, // a parent's bar
    divide, // a leaf's cell
    expand, // a collapsed parent's cell
};

struct Division {
    cidr::AnyBlock block;
    int level { 0 }; // the column: 0 for a root, the node's depth below it
    plan::RowSpan rows; // every row the bar or cell covers, whether in sight or not
    DivisionAction action { DivisionAction::join };
    // A leaf at the rule's smallest length cannot be divided: its cell shows, and says why.
    bool enabled { true };
    std::string label; // "/17", or a parent's name
    std::string tooltip; // "合并为 10.0.0.0/17"
    std::string accessible_name; // "合并 10.0.0.0/17"

    friend bool operator==(const Division&, const Division&) = default;
};

struct DivisionsInSight {
    // Columns the rows in sight need: one more than their deepest row's depth.
    int levels { 0 };
    // Bars by level, then cells, each in row order.
    std::vector<Division> divisions;
};

// The divisions of rows [first_row, first_row + row_count) (clipped to the plan's rows).
[[nodiscard]] DivisionsInSight divisions_in_sight(const plan::Plan& plan, std::size_t first_row, std::size_t row_count);

// The division at a level of a row, if any: a bar over the row at that level, or the row's own cell, which
// reaches from its depth to the last level. Searches `in_sight`, which must hold the row.
[[nodiscard]] const Division* division_at(const DivisionsInSight& in_sight, std::size_t row, int level);

// The blocks with labels (a name, a note or a colour) strictly below a parent, which a join of it takes
// away (undo brings them back). Visits the subtree, as the join itself does.
[[nodiscard]] std::size_t labelled_below(const plan::Plan& plan, plan::NodeId parent);

// The question a join that takes away labelled blocks asks first.
[[nodiscard]] std::string join_question(cidr::AnyBlock block, std::size_t labelled);

} // namespace kestrin::planner

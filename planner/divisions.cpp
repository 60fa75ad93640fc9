/*
 * Builds the entries of the division columns for a window of rows. For each row it walks the
 * ancestor block at every level above it, adding a join bar the first time a block is met, and
 * gives the row a cell that divides or expands it, or a level-0 bar for an expanded root. Bars are
 * then grouped by level with cells after them, and division_at searches that list for a click.
 * labelled_below and join_question serve the confirmation that a join of labelled blocks asks for.
 */
#include "planner/divisions.h"

#include "cidr/block_text.h"
#include "plan/reservation.h"
#include "planner/message_text.h"

#include <algorithm>
#include <optional>
#include <variant>

namespace kestrin::planner {

namespace {

    std::string slash(int length)
    {
        return joined({ "/", std::to_string(length) });
    }

    int length_of(cidr::AnyBlock block)
    {
        return std::visit([](auto b) { return b.length; }, block);
    }

    // The block of `length` that holds `block`.
    cidr::AnyBlock enclosing(cidr::AnyBlock block, int length)
    {
        return std::visit(
            [length](auto b) -> cidr::AnyBlock {
                return cidr::network_of(decltype(b) { b.address, length });
            },
            block);
    }

    // True when the block is at or beyond the reservation's smallest length, so a divide of it
    // would be refused.
    bool smallest_allowed(const plan::Plan& plan, cidr::AnyBlock block)
    {
        return std::visit(
            [&plan](auto b) {
                using F = typename decltype(b)::family;
                return b.length >= plan::smallest_length<F>(plan.reservation());
            },
            block);
    }

    Division bar(const plan::Plan& plan, plan::NodeId node, cidr::AnyBlock block, int level)
    {
        const std::string cidr_text = any_block_text(block);
        const plan::Labels& labels = plan.labels(node);
        // A named parent's bar shows its name in place of its length.
        std::string label = labels.named() ? labels.name : slash(length_of(block));
        return Division { block, level, plan.rows_of(node), DivisionAction::join, true, std::move(label),
            joined({ "合并为 ", cidr_text }), joined({ "合并 ", cidr_text }) };
    }

    Division own_cell(const plan::Plan& plan, plan::NodeId node, cidr::AnyBlock block, int level)
    {
        const std::string cidr_text = any_block_text(block);
        const int length = length_of(block);
        std::string label = slash(length);
        // A collapsed parent gets an expand cell, which is always enabled, whatever its length.
        if (plan.collapsed(node)) {
            return Division { block, level, plan.rows_of(node), DivisionAction::expand, true, label + " ▸",
                joined({ "展开 ", cidr_text }), joined({ "展开 ", cidr_text }) };
        }
        // A leaf at the rule's smallest length still gets a cell, but a disabled one whose tooltip
        // gives the reason.
        if (smallest_allowed(plan, block)) {
            return Division { block, level, plan.rows_of(node), DivisionAction::divide, false, std::move(label),
                joined({ cidr_text, " 已是", plan::menu_name(plan.reservation()), "规则下最小的块" }),
                joined({ "划分 ", cidr_text }) };
        }
        const cidr::AnyBlock lower = enclosing(block, length + 1);
        const cidr::AnyBlock upper = std::visit(
            [](auto b) -> cidr::AnyBlock {
                using F = typename decltype(b)::family;
                using Word = typename F::Word;
                const Word half = Word { 1 } << (F::bits - b.length - 1);
                return decltype(b) { static_cast<Word>(cidr::subnet_of(b) | half), b.length + 1 };
            },
            block);
        return Division { block, level, plan.rows_of(node), DivisionAction::divide, true, std::move(label),
            joined({ "划分为 ", any_block_text(lower), " 和 ", any_block_text(upper) }),
            joined({ "划分 ", cidr_text }) };
    }

}

DivisionsInSight divisions_in_sight(const plan::Plan& plan, std::size_t first_row, std::size_t row_count)
{
    DivisionsInSight in_sight;
    std::vector<Division> cells;
    // The bar last met at each level: a row whose ancestor at a level is that bar's block adds nothing.
    std::vector<std::optional<cidr::AnyBlock>> open;
    // Capping row_count at the plan's rows first keeps the sum from wrapping for a huge count;
    // with 100 rows, first_row 90 and row_count 20, end is 100.
    const std::size_t end = std::min(plan.row_count(), first_row + std::min(row_count, plan.row_count()));
    for (std::size_t row = first_row; row < end; ++row) {
        const plan::NodeId node = plan.node_at_row(row);
        const cidr::AnyBlock block = plan.block(node);
        const int depth = plan.depth(node);
        // Each level below a root adds one to the length, so a /26 at depth 2 has a /24 root.
        const int root_length = length_of(block) - depth;
        in_sight.levels = std::max(in_sight.levels, depth + 1);
        if (open.size() < static_cast<std::size_t>(depth + 1))
            open.resize(static_cast<std::size_t>(depth + 1));

        // Consecutive rows share ancestors, so open[level] remembers the last bar block at each
        // level and a bar is added once per run of rows under it.
        for (int level = 0; level < depth; ++level) {
            const cidr::AnyBlock above = enclosing(block, root_length + level);
            auto& last = open[static_cast<std::size_t>(level)];
            if (last == above)
                continue;
            last = above;
            const std::optional<plan::NodeId> above_node = plan.find(above);
            if (above_node)
                in_sight.divisions.push_back(bar(plan, *above_node, above, level));
        }
        // An expanded root that has children gets a bar at level 0 for its own row; every other
        // row gets a cell at its depth.
        if (plan.is_root(node) && !plan.is_leaf(node) && !plan.collapsed(node)) {
            auto& last = open[0];
            if (last != block) {
                last = block;
                in_sight.divisions.push_back(bar(plan, node, block, 0));
            }
        } else {
            cells.push_back(own_cell(plan, node, block, depth));
        }
    }
    // The sort is stable, so bars at one level keep the row order they were found in; cells are
    // appended afterwards, still in row order.
    std::stable_sort(in_sight.divisions.begin(), in_sight.divisions.end(),
        [](const Division& a, const Division& b) { return a.level < b.level; });
    in_sight.divisions.insert(
        in_sight.divisions.end(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
    return in_sight;
}

// Returns the first match: a bar matches only at its own level, while a cell matches any level
// from its depth rightward, so row 5 at level 3 finds a level-2 cell that covers row 5.
const Division* division_at(const DivisionsInSight& in_sight, std::size_t row, int level)
{
    for (const Division& division : in_sight.divisions) {
        const bool in_rows = row >= division.rows.first && row < division.rows.first + division.rows.count;
        if (!in_rows)
            continue;
        if (division.action == DivisionAction::join ? division.level == level : division.level <= level)
            return &division;
    }
    return nullptr;
}

std::size_t labelled_below(const plan::Plan& plan, plan::NodeId parent)
{
    std::size_t labelled = 0;
    // The parent's own labels are not counted, since a join keeps them.
    plan.visit(parent, [&](const auto& visited) {
        if (visited.node != parent && !visited.labels.empty())
            ++labelled;
    });
    return labelled;
}

// The question names the block and the count of labelled blocks the join would take away.
std::string join_question(cidr::AnyBlock block, std::size_t labelled)
{
    return joined({ "合并 ", any_block_text(block), " 会去掉其下 ", std::to_string(labelled),
        " 个带名称、备注或颜色的块（撤销可以找回）。仍要合并吗？" });
}

} // namespace kestrin::planner

// The rows of a plan as `kestrin --plan` prints them and the planner exports them: for each root, first a
// row of kind root with its labels and its summary (allocated, free addresses, largest free block), then the
// root's other blocks of the written form (every leaf and every labelled parent) in written order. The
// columns are declared once, as text/table.h columns over a row, so that the text table, JSON Lines and CSV
// all come from them; counts follow --print (numbers in IPv4, decimal strings in IPv6), and a value that
// does not apply is null. Lays nothing out and writes no file: text/table.h prints, the callers write.
#pragma once

#include "cidr/block_text.h"
#include "plan/plan.h"
#include "report/subnet_columns.h"
#include "text/table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace kestrin::plan {

// A row of the written form; `summary` is its root's for a root row and unused otherwise.
template<cidr::Family F> struct WrittenRow {
    const Plan& plan;
    const Visited<F>& visited;
    const RootSummary& summary;
};

template<cidr::Family F>
[[nodiscard]] WrittenRow<F> written_row(const Plan& plan, const Visited<F>& visited, const RootSummary& summary)
{
    return WrittenRow<F> { plan, visited, summary };
}

namespace written_detail {

    // A count as --print writes one: a number in IPv4, every digit in a string in IPv6, whose counts reach
    // 2^128 where a JSON reader's double would round.
    template<cidr::Family F> void count(Cell& cell, const AddressCount& value)
    {
        if constexpr (F::version == 4)
            cell.number(*value.small());
        else
            cell.plain([&value](std::string& out) { value.append_decimal(out); });
    }

    // What people read where a value does not apply; programs read null.
    inline constexpr std::string_view not_applicable = "—";

    // A label's text, null when the block has none. People read one line a row: a note's line breaks and
    // tabs become blanks there.
    inline void label(Cell& cell, std::string_view text)
    {
        if (text.empty()) {
            cell.none("");
        } else if (cell.layout() != Layout::people) {
            cell.text(text);
        } else {
            std::string line(text);
            std::replace_if(
                line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
            cell.text(line);
        }
    }

    template<cidr::Family F> void host(Cell& cell, const WrittenRow<F>& row, bool last)
    {
        if (row.visited.kind != NodeKind::leaf) {
            cell.none(not_applicable);
            return;
        }
        const Usable<F> range = std::get<Usable<F>>(*row.plan.usable_range(row.visited.node));
        cell.plain([&](std::string& out) { cidr::append_address<F>(out, last ? range.last : range.first); });
    }

    template<cidr::Family F> void summary_count(Cell& cell, const WrittenRow<F>& row, const AddressCount& value)
    {
        if (row.visited.kind == NodeKind::root)
            count<F>(cell, value);
        else
            cell.none(not_applicable);
    }

    template<cidr::Family F> constexpr std::size_t count_width = F::version == 4 ? 12 : 41;

}

// The columns of every row, in the order the keys are documented.
template<cidr::Family F>
inline constexpr std::array<Column<WrittenRow<F>>, 15> written_columns { {
    { "cidr", "子网", block_width<F>,
        [](Cell& cell, const WrittenRow<F>& row) {
            cell.plain([&row](std::string& out) { cidr::append_block(out, row.visited.block); });
        } },
    { "depth", "深度", 6,
        [](Cell& cell, const WrittenRow<F>& row) { cell.number(static_cast<std::uint64_t>(row.visited.depth)); } },
    { "kind", "类型", 6,
        [](Cell& cell, const WrittenRow<F>& row) {
            switch (row.visited.kind) {
            case NodeKind::root:
                cell.term("root", "网络");
                return;
            case NodeKind::parent:
                cell.term("parent", "父块");
                return;
            case NodeKind::leaf:
                cell.term("leaf", "子块");
                return;
            }
        } },
    { "name", "名称", 22,
        [](Cell& cell, const WrittenRow<F>& row) { written_detail::label(cell, row.visited.labels.name); } },
    { "colour", "颜色", 9,
        [](Cell& cell, const WrittenRow<F>& row) {
            if (const auto& colour = row.visited.labels.colour)
                cell.plain([&colour](std::string& out) { out += colour->text(); });
            else
                cell.none("");
        } },
    { "first_host", "第一个主机", address_width<F>,
        [](Cell& cell, const WrittenRow<F>& row) { written_detail::host(cell, row, false); } },
    { "last_host", "最后一个主机", address_width<F>,
        [](Cell& cell, const WrittenRow<F>& row) { written_detail::host(cell, row, true); } },
    { "broadcast", "广播地址", F::has_broadcast ? address_width<F> : 10,
        [](Cell& cell, const WrittenRow<F>& row) {
            if constexpr (F::has_broadcast)
                cell.plain(
                    [&row](std::string& out) { cidr::append_address<F>(out, cidr::last_of(row.visited.block)); });
            else
                cell.none(written_detail::not_applicable);
        } },
    { "addresses", "地址数", written_detail::count_width<F>,
        [](Cell& cell, const WrittenRow<F>& row) {
            written_detail::count<F>(cell, row.plan.address_count(row.visited.node));
        } },
    { "usable", "可用主机数", written_detail::count_width<F>,
        [](Cell& cell, const WrittenRow<F>& row) {
            written_detail::count<F>(cell, row.plan.usable_count(row.visited.node));
        } },
    { "free", "空闲", 6,
        [](Cell& cell, const WrittenRow<F>& row) { cell.boolean(row.visited.free, row.visited.free ? "是" : "否"); } },
    { "note", "备注", 24,
        [](Cell& cell, const WrittenRow<F>& row) { written_detail::label(cell, row.visited.labels.note); } },
    { "allocated", "已分配", written_detail::count_width<F>,
        [](Cell& cell, const WrittenRow<F>& row) { written_detail::summary_count(cell, row, row.summary.allocated); } },
    { "free_addresses", "空闲地址数", written_detail::count_width<F>,
        [](Cell& cell, const WrittenRow<F>& row) {
            written_detail::summary_count(cell, row, row.summary.free_addresses);
        } },
    { "largest_free", "最大空闲块", block_width<F>,
        [](Cell& cell, const WrittenRow<F>& row) {
            if (row.visited.kind != NodeKind::root || !row.summary.largest_free) {
                cell.none(row.visited.kind == NodeKind::root ? "无" : written_detail::not_applicable);
                return;
            }
            const auto largest = std::get<cidr::Block<F>>(*row.summary.largest_free);
            cell.plain([&largest](std::string& out) { cidr::append_block(out, largest); });
        } },
} };

// Calls visitor(const WrittenRow<F>&) for every row, root by root in canonical order. O(1) a row beyond the
// root's summary.
template<typename Visitor> void visit_written_rows(const Plan& plan, Visitor&& visitor)
{
    for (std::size_t place = 0; place < plan.root_count(); ++place) {
        const NodeId root = plan.root(place);
        const RootSummary summary = plan.summary(root);
        plan.visit(root, [&](const auto& visited) {
            if (visited.kind == NodeKind::parent && visited.labels.empty())
                return;
            visitor(written_row(plan, visited, summary));
        });
    }
}

} // namespace kestrin::plan

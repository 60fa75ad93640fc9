/*
 * Fills the planner's view cells and copied text from plan nodes through the row_writers, one for
 * each entry of row_columns. Each writer reads the node's block, labels or counts from the plan
 * when it is called. cell_text and copied_text both go through row_columns, so a change to a
 * column there reaches the view and the clipboard alike. The remaining functions compose column
 * titles, summary lines, row colours and colour names.
 */
#include "planner/plan_rows.h"

#include "cidr/block_text.h"
#include "planner/message_text.h"

#include <algorithm>
#include <variant>

namespace kestrin::planner {

namespace {

    // A value of one cell: a tab would split the copied row, and a cell shows one line.
    std::string flat(std::string_view text)
    {
        std::string out(text);
        // Only tabs are replaced here; line breaks in a note are cut off by first_line.
        std::replace(out.begin(), out.end(), '\t', ' ');
        return out;
    }

    template<cidr::Family F> void append_range(std::string& out, typename F::Word first, typename F::Word last)
    {
        cidr::append_address<F>(out, first);
        out += " - ";
        cidr::append_address<F>(out, last);
    }

}

std::string_view first_line(std::string_view text)
{
    const auto end = text.find_first_of("\r\n");
    // Ends at the first CR or LF, so "a\r\nb" gives "a"; text with neither is returned whole.
    return end == std::string_view::npos ? text : text.substr(0, end);
}

namespace row_writers {

    void subnet(Cell& cell, const PlanRow& row)
    {
        const cidr::AnyBlock block = row.plan.block(row.node);
        cell.plain([&block](std::string& out) { std::visit([&out](auto b) { cidr::append_block(out, b); }, block); });
    }

    void name(Cell& cell, const PlanRow& row)
    {
        cell.text(flat(row.plan.labels(row.node).name));
    }

    void mask(Cell& cell, const PlanRow& row)
    {
        const cidr::AnyBlock block = row.plan.block(row.node);
        cell.plain([&block](std::string& out) {
            if (const auto* v4 = std::get_if<cidr::Block4>(&block)) {
                cidr::append_dotted(out, cidr::mask_of<cidr::Ipv4>(v4->length));
            } else {
                out += '/';
                cidr::append_decimal(out, static_cast<std::uint64_t>(std::get<cidr::Block6>(block).length));
            }
        });
    }

    void range(Cell& cell, const PlanRow& row)
    {
        const cidr::AnyBlock block = row.plan.block(row.node);
        std::string text;
        std::visit(
            [&text](auto b) {
                using F = typename decltype(b)::family;
                // From the block's first address to its last, joined by " - ".
                append_range<F>(text, cidr::subnet_of(b), cidr::last_of(b));
            },
            block);
        cell.text(text);
    }

    void usable_range(Cell& cell, const PlanRow& row)
    {
        const std::optional<plan::AnyUsable> usable = row.plan.usable_range(row.node);
        if (!usable) {
            // A node without a usable range gets a dash instead of a value.
            cell.none("—");
            return;
        }
        std::string text;
        std::visit(
            [&text](const auto& range) {
                using F = std::conditional_t<std::is_same_v<std::decay_t<decltype(range)>, plan::Usable<cidr::Ipv4>>,
                    cidr::Ipv4, cidr::Ipv6>;
                append_range<F>(text, range.first, range.last);
            },
            *usable);
        cell.text(text);
    }

    // An IPv6 block of /64 or larger holds whole /64s, the unit its subnets are counted in.
    void usable_count(Cell& cell, const PlanRow& row)
    {
        if (row.node.is_ipv6() && row.plan.length(row.node) <= 64) {
            std::string text;
            // A /48 gives 2 to the 16th, written by append_power_of_two, followed by " 个 /64".
            cidr::append_power_of_two(text, 64 - row.plan.length(row.node));
            text += " 个 /64";
            cell.text(text);
            return;
        }
        const plan::AddressCount count = row.plan.usable_count(row.node);
        // A count that fits in 64 bits goes in as a number; a larger one goes in as its decimal
        // text.
        if (const std::optional<std::uint64_t> small = count.small())
            cell.number(*small);
        else
            cell.text(count.text());
    }

    void note(Cell& cell, const PlanRow& row)
    {
        cell.text(flat(first_line(row.plan.labels(row.node).note)));
    }

}

std::string cell_text(const plan::Plan& plan, plan::NodeId node, RowColumn column)
{
    // The enum value indexes row_columns, so RowColumn must keep the same order as the array.
    return kestrin::cell_text(row_columns[static_cast<std::size_t>(column)], PlanRow { plan, node });
}

std::string_view mask_title(const plan::Plan& plan)
{
    bool ipv4 = false;
    bool ipv6 = false;
    for (std::size_t place = 0; place < plan.root_count(); ++place)
        (plan.root(place).is_ipv6() ? ipv6 : ipv4) = true;
    if (ipv4 && !ipv6)
        return "掩码";
    if (ipv6 && !ipv4)
        return "前缀";
    return row_columns[static_cast<std::size_t>(RowColumn::mask)].title;
}

// Roots come in canonical order, IPv6 last.
bool holds_ipv6(const plan::Plan& plan)
{
    // Only the last root is checked, which is enough only because the roots are kept in that
    // order.
    return plan.root_count() > 0 && plan.root(plan.root_count() - 1).is_ipv6();
}

std::string copied_text(const plan::Plan& plan, std::span<const RowRange> rows)
{
    std::string out;
    for (std::size_t column = 0; column < row_columns.size(); ++column) {
        out += column == static_cast<std::size_t>(RowColumn::mask) ? mask_title(plan) : row_columns[column].title;
        // The titles are tab-separated and the line ends with a newline; the mask title follows
        // the plan's families.
        out += column + 1 < row_columns.size() ? '\t' : '\n';
    }
    for (const RowRange& range : rows) {
        // Row numbers past plan.row_count() are dropped, and a range whose first exceeds its last
        // adds nothing.
        for (std::size_t row = range.first; row <= range.last && row < plan.row_count(); ++row)
            append_tab_separated_row<row_columns>(out, PlanRow { plan, plan.node_at_row(row) });
    }
    return out;
}

std::string grouped(const plan::AddressCount& count)
{
    const std::string digits = count.text();
    std::string out;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A comma goes before each digit that has a multiple of three digits after it: "1234567"
        // gets commas before indexes 1 and 4, giving "1,234,567".
        if (at > 0 && (digits.size() - at) % 3 == 0)
            out += ',';
        out += digits[at];
    }
    return out;
}

std::string summary_line(const plan::Plan& plan, plan::NodeId root)
{
    const plan::RootSummary summary = plan.summary(root);
    std::string out = joined(
        { "已分配 ", grouped(summary.allocated), " 个地址，空闲 ", grouped(summary.free_addresses), " 个地址，" });
    if (summary.largest_free) {
        out += "最大空闲块 ";
        std::visit([&out](auto block) { cidr::append_block(out, block); }, *summary.largest_free);
    } else {
        out += "无空闲块";
    }
    return out;
}

std::optional<RowColours> row_colours(const plan::Labels& labels, plan::Theme theme)
{
    // A row with no colour gets nothing, so the view keeps its own colours for it.
    if (!labels.colour)
        return std::nullopt;
    return RowColours { labels.colour->background(theme), labels.colour->text_on(theme) };
}

std::string_view colour_menu_name(plan::NamedColour colour)
{
    switch (colour) {
    case plan::NamedColour::red:
        return "红色";
    case plan::NamedColour::orange:
        return "橙色";
    case plan::NamedColour::yellow:
        return "黄色";
    case plan::NamedColour::green:
        return "绿色";
    case plan::NamedColour::teal:
        return "蓝绿色";
    case plan::NamedColour::cyan:
        return "青色";
    case plan::NamedColour::blue:
        return "蓝色";
    case plan::NamedColour::indigo:
        return "靛蓝色";
    case plan::NamedColour::purple:
        return "紫色";
    case plan::NamedColour::pink:
        return "粉色";
    case plan::NamedColour::brown:
        return "棕色";
    case plan::NamedColour::grey:
        return "灰色";
    }
    // Reached only for a value outside the enumerators, which gets an empty name.
    return {};
}

} // namespace kestrin::planner

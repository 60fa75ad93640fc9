// The planner's rows as people read them: the columns declared once (子网, 名称, 掩码 or 前缀, 地址范围,
// 可用主机, 可用主机数, 备注), which serve the view's cells and the tab-separated text that Ctrl+C copies;
// each root's summary line; and a named row's colours in a theme. A row is a node of the plan, read when it
// is drawn: nothing is kept per row. Which rows exist is plan.h's affair, how they look app/'s.
#pragma once

#include "plan/colour.h"
#include "plan/plan.h"
#include "text/table.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace kestrin::planner {

// One row of the view: a leaf, a collapsed parent or a root. Valid until the plan's next edit.
struct PlanRow {
    const plan::Plan& plan;
    plan::NodeId node;
};

namespace row_writers {
    void subnet(Cell& cell, const PlanRow& row);
    void name(Cell& cell, const PlanRow& row);
    void mask(Cell& cell, const PlanRow& row);
    void range(Cell& cell, const PlanRow& row);
    void usable_range(Cell& cell, const PlanRow& row);
    void usable_count(Cell& cell, const PlanRow& row);
    void note(Cell& cell, const PlanRow& row);
}

enum class RowColumn {
    subnet,
    name,
    mask,
    range,
    usable_range,
    usable_count,
    note
};

// Widths are the text table's, in terminal columns: an IPv6 row is wider, and the view measures its own.
inline constexpr std::array<Column<PlanRow>, 7> row_columns { {
    { "subnet", "子网", 45, &row_writers::subnet },
    { "name", "名称", 20, &row_writers::name },
    { "mask", "掩码/前缀", 17, &row_writers::mask },
    { "range", "地址范围", 83, &row_writers::range },
    { "usable", "可用主机", 83, &row_writers::usable_range },
    { "usable_count", "可用主机数", 16, &row_writers::usable_count },
    { "note", "备注", 0, &row_writers::note },
} };

[[nodiscard]] std::string cell_text(const plan::Plan& plan, plan::NodeId node, RowColumn column);

// The mask column's title for the families the plan holds: 掩码 for IPv4 alone, 前缀 for IPv6 alone,
// 掩码/前缀 for both (and for none).
[[nodiscard]] std::string_view mask_title(const plan::Plan& plan);

// Whether any root is IPv6: its rows need wider columns.
[[nodiscard]] bool holds_ipv6(const plan::Plan& plan);

// The rows from each span's first through its last (inclusive), as tab-separated lines under a line of the
// titles, which a spreadsheet pastes as columns. A tab or line break inside a name or note becomes a blank.
struct RowRange {
    std::size_t first { 0 };
    std::size_t last { 0 };
};
[[nodiscard]] std::string copied_text(const plan::Plan& plan, std::span<const RowRange> rows);

// A root's summary: "已分配 4,096 个地址，空闲 61,440 个地址，最大空闲块 10.0.128.0/17" (or "无空闲块").
[[nodiscard]] std::string summary_line(const plan::Plan& plan, plan::NodeId root);

// A count with a comma every three digits, as the summary writes it.
[[nodiscard]] std::string grouped(const plan::AddressCount& count);

// The background and text colours of a row with labels, in the theme; nothing for a row without a colour.
// The text is black or white, whichever stands out more, which is at least 4.5:1 on any background.
struct RowColours {
    plan::Rgb background;
    plan::Rgb text;

    friend bool operator==(const RowColours&, const RowColours&) = default;
};
[[nodiscard]] std::optional<RowColours> row_colours(const plan::Labels& labels, plan::Theme theme);

// A named colour as the colour menu names it: 红色, 橙色, ….
[[nodiscard]] std::string_view colour_menu_name(plan::NamedColour colour);

// The first line of a note, as the 备注 column shows it.
[[nodiscard]] std::string_view first_line(std::string_view text);

} // namespace kestrin::planner

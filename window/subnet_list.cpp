/*
 * Lists the subnets that a mask length cuts from the classful network holding an address, one row
 * per block, and turns those rows into texts. The constructor finds the class network from the
 * class number. It then splits either that network or, for a supernet, the one block of the mask
 * length that holds the address. kind() compares the two lengths, and mark() flags the first and
 * last rows of a real split with the window's warnings. Headings, cells and copies share one
 * column table, and a copy checks, counts and merges the requested row spans before writing them
 * tab-separated.
 */
#include "window/subnet_list.h"

#include "cidr/block_text.h"
#include "report/address_class.h"
#include "report/subnet_columns.h"
#include "window/window_results.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace kestrin {

namespace {

    int natural_length_of(int class_number)
    {
        // Only classes numbered 1 to 3 have a natural mask, of 8, 16 or 24 bits; any other number
        // throws.
        if (class_number < 1 || class_number > 3)
            throw std::invalid_argument("no class network for class number " + std::to_string(class_number));
        return 8 * class_number;
    }

    int checked_length(int mask_length)
    {
        // This runs inside split_'s initializer, so a length outside 1..32 throws before any split
        // is built.
        if (mask_length < 1 || mask_length > 32)
            throw std::invalid_argument("no subnet list for mask length " + std::to_string(mask_length));
        return mask_length;
    }

    // The addresses of the host range as the window shows it, /31 and /32 included.
    std::uint64_t hosts_in(int length)
    {
        // The range is measured on a block at address 0 with the list's length. For /26 this is
        // 62, for /31 it is 2 and for /32 it is 1.
        const cidr::HostRange<cidr::Ipv4> range = cidr::host_range(cidr::Block4 { 0, length });
        return std::uint64_t { range.last } - range.first + 1;
    }

    void append_sizes(std::string& out, int length)
    {
        cidr::append_decimal(out, cidr::address_count(cidr::Block4 { 0, length }));
        out += " 个地址，其中主机 ";
        cidr::append_decimal(out, hosts_in(length));
        out += " 个";
    }

    // Sorted by their first row and merged where they overlap or touch.
    std::vector<RowSpan> merged(std::span<const RowSpan> rows)
    {
        std::vector<RowSpan> spans(rows.begin(), rows.end());
        std::sort(spans.begin(), spans.end(), [](const RowSpan& a, const RowSpan& b) { return a.first < b.first; });
        std::vector<RowSpan> out;
        for (const RowSpan& span : spans) {
            // A span that starts at or before the row after the last kept span joins it, so {5,7}
            // after {2,4} gives {2,7}. A span inside another only keeps the larger end.
            if (!out.empty() && span.first <= out.back().last + 1)
                out.back().last = std::max(out.back().last, span.last);
            else
                out.push_back(span);
        }
        return out;
    }

    // A row as the list shows it: the subnet and its warning.
    struct ListRow {
        cidr::Block4 subnet;
        SubnetMark mark;
    };

    // The subnet row's columns, as --split prints them, and the window's warning.
    constexpr std::array<Column<ListRow>, 1> mark_column { {
        { "mark", "警告", 0, [](Cell& cell, const ListRow& row) { cell.text(SubnetList::mark_text(row.mark)); } },
    } };
    constexpr auto list_columns = joined_columns(subnet_columns<ListRow>, mark_column);
    static_assert(list_columns.size() == subnet_column_count);
}

// split_'s initializer reads class_network_, so that member must be initialized first, which holds
// only while it is declared before split_.
SubnetList::SubnetList(std::uint32_t address, int mask_length, int class_number)
    : address_(address)
    , class_network_(cidr::network_of(cidr::Block4 { address, natural_length_of(class_number) }))
    // A supernet is split into itself: the one block of the mask length that holds the address.
    , split_({ address, std::min(checked_length(mask_length), class_network_.length) }, mask_length)
{
}

SubnetList::Kind SubnetList::kind() const
{
    // Longer than natural gives subnets, equal gives the class network itself, and shorter gives a
    // supernet.
    if (mask_length() > class_network_.length)
        return Kind::subnets;
    return mask_length() == class_network_.length ? Kind::natural : Kind::supernet;
}

SubnetMark SubnetList::mark(std::uint64_t row) const
{
    if (kind() != Kind::subnets)
        return SubnetMark::none;
    // Row 0 has an all-zero subnet field and the last row an all-one field, so only these two
    // carry warnings, and only when the class network is actually split.
    if (row == 0)
        return SubnetMark::all_zeros;
    return row == row_count() - 1 ? SubnetMark::all_ones : SubnetMark::none;
}

std::string SubnetList::text(std::uint64_t row, SubnetColumn column) const
{
    // The column enum indexes list_columns directly; the static_assert above holds that table to
    // subnet_column_count entries.
    return cell_text(list_columns[static_cast<std::size_t>(column)], ListRow { subnet(row), mark(row) });
}

std::string SubnetList::heading() const
{
    const std::string network = cidr::block_text(class_network_);
    const std::string length = std::to_string(mask_length());
    std::string out;
    switch (kind()) {
    case Kind::subnets:
        out = "主类网络 " + network + " 按 /" + length + " 划分为 ";
        cidr::append_decimal(out, row_count());
        out += " 个子网，每个子网 ";
        append_sizes(out, mask_length());
        break;
    case Kind::natural:
        out = "主类网络 " + network + "，掩码长度 " + length + " 等于自然掩码，不划分子网：1 个网络，";
        append_sizes(out, mask_length());
        break;
    case Kind::supernet:
        out = "掩码长度 " + length + " 短于主类网络 " + network + " 的自然掩码 " + std::to_string(class_network_.length)
            + "：1 个超网 " + cidr::block_text(subnet(0)) + "，";
        append_sizes(out, mask_length());
        break;
    }
    return out;
}

std::string_view SubnetList::column_title(SubnetColumn column)
{
    return list_columns[static_cast<std::size_t>(column)].title;
}

std::string_view SubnetList::mark_text(SubnetMark mark)
{
    switch (mark) {
    case SubnetMark::all_zeros:
        return mask_kind::all_zeros;
    case SubnetMark::all_ones:
        return mask_kind::all_ones;
    case SubnetMark::none:
        break;
    }
    // SubnetMark::none gives an empty text, which leaves the warning cell blank.
    return {};
}

std::optional<std::string> SubnetList::copied_text(std::span<const RowSpan> rows) const
{
    for (const RowSpan& span : rows) {
        // Every span is checked before anything is written, so one bad span throws out_of_range
        // and no partial text is made. A total of zero rows, or more than copy_row_limit, gives
        // nothing instead.
        if (span.first > span.last || span.last >= row_count())
            throw std::out_of_range("rows " + std::to_string(span.first) + " to " + std::to_string(span.last)
                + " are not all in a list of " + std::to_string(row_count()));
    }
    const std::uint64_t count = rows_in(rows);
    if (count == 0 || count > copy_row_limit)
        return std::nullopt;

    std::string out = heading();
    out += '\n';
    append_tab_separated_titles<list_columns>(out);
    // Rows are written through the merged spans, so overlapping selections give each row once and
    // in ascending order.
    for (const RowSpan& span : merged(rows)) {
        for (std::uint64_t row = span.first; row <= span.last; ++row)
            append_tab_separated_row<list_columns>(out, ListRow { subnet(row), mark(row) });
    }
    return out;
}

bool SubnetList::has_same_rows(const SubnetList& other) const
{
    // The address is left out of the comparison, so lists for different addresses with the same
    // network and length have the same rows.
    return split_.network() == other.split_.network() && split_.length() == other.split_.length();
}

std::uint64_t rows_in(std::span<const RowSpan> rows)
{
    std::uint64_t count = 0;
    // Overlaps count once: {0,3} and {2,5} merge to {0,5}, which is six rows.
    for (const RowSpan& span : merged(rows))
        count += span.last - span.first + 1;
    return count;
}

SubnetList subnet_list_of(const WindowModel& model)
{
    return SubnetList(window_address(model), model.scroll_value(), model.class_number());
}

} // namespace kestrin

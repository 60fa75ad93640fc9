// The columns of a subnet's row, each written once for both families: the subnet as CIDR, its first and last
// host by the family's host-range rule (cidr/block.h), its broadcast address (IPv4 only) and its size (a
// number in IPv4, a decimal string in IPv6). The command line's --split and --hosts print them and the subnet
// list shows and copies them, each adding columns of its own. A row type names its block `subnet`. Lays
// nothing out; text/table.h does.
#pragma once

#include "cidr/block.h"
#include "cidr/block_text.h"
#include "report/family_traits.h"
#include "text/table.h"

#include <algorithm>
#include <array>
#include <string>

namespace kestrin {

// The family of a row's block.
template<typename Row> using family_of = typename decltype(Row::subnet)::family;

// A column leaves two blanks beside its widest value: a CIDR block and an address as the family writes them
// (family_traits.h), a count (10).
template<typename F> inline constexpr std::size_t block_width = FamilyTraits<F>::block_width;
template<typename F> inline constexpr std::size_t address_width = FamilyTraits<F>::address_width;
inline constexpr std::size_t count_width = 12;

template<typename Row>
inline constexpr Column<Row> subnet_column { "subnet", "子网", block_width<family_of<Row>>,
    [](Cell& cell, const Row& row) { cell.plain([&row](std::string& out) { cidr::append_block(out, row.subnet); }); } };

template<typename Row>
inline constexpr Column<Row> first_host_column { "first_host", "第一个主机", address_width<family_of<Row>>,
    [](Cell& cell, const Row& row) {
        cell.plain([&row](std::string& out) {
            cidr::append_address<family_of<Row>>(out, cidr::host_range(row.subnet).first);
        });
    } };

template<typename Row>
inline constexpr Column<Row> last_host_column { "last_host", "最后一个主机", address_width<family_of<Row>>,
    [](Cell& cell, const Row& row) {
        cell.plain(
            [&row](std::string& out) { cidr::append_address<family_of<Row>>(out, cidr::host_range(row.subnet).last); });
    } };

template<typename Row>
inline constexpr Column<Row> broadcast_column { "broadcast", "广播地址", address_width<family_of<Row>>,
    [](Cell& cell, const Row& row) {
        cell.plain([&row](std::string& out) { cidr::append_address<family_of<Row>>(out, cidr::last_of(row.subnet)); });
    } };

// A number, or a decimal string where the family's sizes reach beyond what a JSON reader's double holds.
template<typename Row>
inline constexpr Column<Row> addresses_column { "addresses", "地址数", count_width,
    [](Cell& cell, const Row& row) { FamilyTraits<family_of<Row>>::size(cell, row.subnet); } };

// The columns every subnet row starts with, the broadcast address last where the family has one: as many of
// these four as the family's subnet rows have.
template<typename Row>
inline constexpr auto subnet_columns = [] {
    constexpr std::array all { subnet_column<Row>, first_host_column<Row>, last_host_column<Row>,
        broadcast_column<Row> };
    std::array<Column<Row>, FamilyTraits<family_of<Row>>::subnet_columns> columns {};
    std::copy_n(all.begin(), columns.size(), columns.begin());
    return columns;
}();

} // namespace kestrin

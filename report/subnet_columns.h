// The columns of a subnet's row, each written once for both families: the subnet as CIDR, its first and last
// host by the family's host-range rule (cidr/block.h), its broadcast address (IPv4 only) and its size (a
// number in IPv4, a decimal string in IPv6). The command line's --split and --hosts print them and the subnet
// list shows and copies them, each adding columns of its own. A row type names its block `subnet`. Lays
// nothing out; text/table.h does.
#pragma once

#include "cidr/block.h"
#include "cidr/block_text.h"
#include "text/table.h"

#include <array>
#include <string>

namespace kestrin {

// The family of a row's block.
template<typename Row> using family_of = typename decltype(Row::subnet)::family;

// A column leaves two blanks beside its widest value: a CIDR block (18 characters in IPv4, 43 in IPv6), an
// address (15 or 39), a count (10).
template<typename F> inline constexpr std::size_t block_width = F::version == 4 ? 20 : 45;
template<typename F> inline constexpr std::size_t address_width = F::version == 4 ? 17 : 41;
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

// IPv6 sizes reach 2^128: a decimal string, exact, where a JSON reader's double would round.
template<typename Row>
inline constexpr Column<Row> addresses_column { "addresses", "地址数", count_width,
    [](Cell& cell, const Row& row) {
        if constexpr (family_of<Row>::version == 4)
            cell.number(cidr::address_count(row.subnet));
        else
            cell.plain([&row](std::string& out) { cidr::append_power_of_two(out, cidr::size_bits(row.subnet)); });
    } };

// The columns every subnet row starts with: the broadcast address where the family has one.
template<typename Row>
inline constexpr auto subnet_columns = [] {
    if constexpr (family_of<Row>::has_broadcast)
        return std::array<Column<Row>, 4> { subnet_column<Row>, first_host_column<Row>, last_host_column<Row>,
            broadcast_column<Row> };
    else
        return std::array<Column<Row>, 3> { subnet_column<Row>, first_host_column<Row>, last_host_column<Row> };
}();

} // namespace kestrin

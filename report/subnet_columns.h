// The columns of a subnet's row, each written once: the subnet as CIDR, its first and last host by the
// window's host-range rule (cidr/block.h), its broadcast address and its size. The command line's --split
// and --hosts print them and the subnet list shows and copies them, each adding columns of its own. A row
// type names its block `subnet`. Lays nothing out; text/table.h does.
#pragma once

#include "cidr/block.h"
#include "cidr/block_text.h"
#include "text/table.h"

#include <array>
#include <string>

namespace kestrin {

// A CIDR block is at most 18 characters, an address 15, a count 10; each column leaves two blanks beside them.
inline constexpr std::size_t block_width = 20;
inline constexpr std::size_t address_width = 17;
inline constexpr std::size_t count_width = 12;

template<typename Row>
inline constexpr Column<Row> subnet_column { "subnet", "子网", block_width,
    [](Cell& cell, const Row& row) { cell.plain([&row](std::string& out) { cidr::append_block(out, row.subnet); }); } };

template<typename Row>
inline constexpr Column<Row> first_host_column { "first_host", "第一个主机", address_width,
    [](Cell& cell, const Row& row) {
        cell.plain([&row](std::string& out) { cidr::append_dotted(out, cidr::host_range(row.subnet).first); });
    } };

template<typename Row>
inline constexpr Column<Row> last_host_column { "last_host", "最后一个主机", address_width,
    [](Cell& cell, const Row& row) {
        cell.plain([&row](std::string& out) { cidr::append_dotted(out, cidr::host_range(row.subnet).last); });
    } };

template<typename Row>
inline constexpr Column<Row> broadcast_column { "broadcast", "广播地址", address_width,
    [](Cell& cell, const Row& row) {
        cell.plain([&row](std::string& out) { cidr::append_dotted(out, cidr::broadcast_of(row.subnet)); });
    } };

template<typename Row>
inline constexpr Column<Row> addresses_column { "addresses", "地址数", count_width,
    [](Cell& cell, const Row& row) { cell.number(cidr::address_count(row.subnet.length)); } };

// The four columns every subnet row starts with.
template<typename Row>
inline constexpr std::array<Column<Row>, 4> subnet_columns { subnet_column<Row>, first_host_column<Row>,
    last_host_column<Row>, broadcast_column<Row> };

} // namespace kestrin

// What the report writes differently for each family, and nothing else: how wide a column of blocks or of
// addresses is, how many columns a subnet row starts with, and whether a count or an address as an integer is a
// JSON number or a decimal string. The fields and columns that use them are written once for both families
// (result_fields.h, subnet_columns.h); the family's rules themselves are cidr/family.h's.
#pragma once

#include "cidr/block.h"
#include "cidr/block_text.h"
#include "text/table.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrin {

template<typename F> struct FamilyTraits;

template<> struct FamilyTraits<cidr::Ipv4> {
    // Two blanks beside the widest value: a block is at most 18 characters, an address 15.
    static constexpr std::size_t block_width = 20;
    static constexpr std::size_t address_width = 17;
    // The subnet, its first and last host, and its broadcast address.
    static constexpr std::size_t subnet_columns = 4;

    // Every count and address is below 2^53, which a JSON reader's double holds exactly: a number.
    static void size(Cell& cell, cidr::Block4 block) { cell.number(cidr::address_count(block)); }
    static void integer(Cell& cell, std::uint32_t value) { cell.number(value); }
};

template<> struct FamilyTraits<cidr::Ipv6> {
    // A block is at most 43 characters, an address 39.
    static constexpr std::size_t block_width = 45;
    static constexpr std::size_t address_width = 41;
    // The subnet and its first and last host: no broadcast address.
    static constexpr std::size_t subnet_columns = 3;

    // Counts reach 2^128 and addresses 2^128 - 1: a decimal string, exact where a JSON reader's double would
    // round.
    static void size(Cell& cell, cidr::Block6 block)
    {
        cell.plain([block](std::string& out) { cidr::append_power_of_two(out, cidr::size_bits(block)); });
    }
    static void integer(Cell& cell, cidr::uint128 value)
    {
        cell.plain([value](std::string& out) { cidr::append_wide_decimal(out, value); });
    }
};

} // namespace kestrin

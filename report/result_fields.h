// The fields of the results of one address, in one table: each field's key (JSON's and CSV's), its label
// (labels.h's word, for the text report) and how each family writes it. This table is the list of fields: its
// order is the order of the text report's lines and of the JSON and CSV keys, and the printers
// (results_printers.h) are loops over it. Computes no result: results.h and cidr/ do; lays nothing out:
// results_printers.h and text/table.h do.
#pragma once

#include "cidr/address_type.h"
#include "cidr/block.h"
#include "cidr/block_text.h"
#include "cidr/reverse_dns.h"
#include "report/family_traits.h"
#include "report/labels.h"
#include "report/results.h"
#include "text/table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace kestrin {

template<typename F> using ResultWriter = void (*)(Cell&, const Results<F>&);
// How one family writes a field, if it has it: IPv6 has no class, IPv4 no zone, which programs read as null and
// people as no line at all. Whether it has it is a flag of its own, not a null writer: GCC's null-pointer
// sanitizer makes a function's address compared with null something the compiler no longer knows.
template<typename F> struct FamilyWriter {
    ResultWriter<F> write { nullptr };
    bool present { false };
};
using ResultWriters = std::tuple<FamilyWriter<cidr::Ipv4>, FamilyWriter<cidr::Ipv6>>;

// Whether the text report has a line for a field without a value.
enum class PeopleLine : std::uint8_t {
    always, // with what the field tells people instead, such as 无 for a count the window does not show
    where_valued, // no line: an IPv6 address without a zone says nothing of zones
};

struct ResultField {
    std::string_view key; // JSON's and CSV's; empty for a line that only people read
    std::string_view label; // the text report's; empty for a value that only programs read
    ResultWriters write;
    PeopleLine line { PeopleLine::always };
};

template<typename F> [[nodiscard]] constexpr bool has_writer(const ResultField& field)
{
    return std::get<FamilyWriter<F>>(field.write).present;
}

template<typename F> [[nodiscard]] constexpr ResultWriter<F> writer_of(const ResultField& field)
{
    return std::get<FamilyWriter<F>>(field.write).write;
}

namespace result_writing {

    // These are constexpr, not consteval, though only the table below calls them: clang 14 (the fuzz build's
    // compiler) crashes on consteval calls inside the lambda that makes the table.

    // One writer for both families, a lambda over Results<F>.
    template<typename Write> constexpr ResultWriters both(Write write)
    {
        return { FamilyWriter<cidr::Ipv4> { write, true }, FamilyWriter<cidr::Ipv6> { write, true } };
    }
    constexpr ResultWriters per_family(ResultWriter<cidr::Ipv4> ipv4, ResultWriter<cidr::Ipv6> ipv6)
    {
        return { FamilyWriter<cidr::Ipv4> { ipv4, true }, FamilyWriter<cidr::Ipv6> { ipv6, true } };
    }
    constexpr ResultWriters ipv4_only(ResultWriter<cidr::Ipv4> ipv4)
    {
        return { FamilyWriter<cidr::Ipv4> { ipv4, true }, FamilyWriter<cidr::Ipv6> {} };
    }
    constexpr ResultWriters ipv6_only(ResultWriter<cidr::Ipv6> ipv6)
    {
        return { FamilyWriter<cidr::Ipv4> {}, FamilyWriter<cidr::Ipv6> { ipv6, true } };
    }

    // A count as the window shows it, or 无 where it shows none (a supernet). The window writes no negative
    // count.
    inline void count(Cell& cell, const std::optional<std::int64_t>& value)
    {
        if (value)
            cell.number(static_cast<std::uint64_t>(*value));
        else
            cell.none(nothing_shown);
    }

    inline void append_length(std::string& out, std::optional<std::int64_t> length)
    {
        if (length) {
            out += '/';
            cidr::append_decimal(out, static_cast<std::uint64_t>(*length));
        }
    }

    // People read a subnet as a block, "192.168.1.64/26"; programs read its address and its mask length apart.
    inline void length_for_people(Cell& cell, std::optional<std::int64_t> length)
    {
        if (cell.layout() == Layout::people)
            cell.plain([length](std::string& out) { append_length(out, length); });
    }

    // An IPv4 address's results hold the texts that the window shows, which may hold what a user typed into
    // it: any text, escaped for programs. An IPv6 address's are written here from its block.
    inline void window_text(Cell& cell, const std::string& text)
    {
        cell.text(text);
    }
    inline void ipv6_address(Cell& cell, cidr::uint128 address)
    {
        cell.plain([address](std::string& out) { cidr::append_ipv6(out, address); });
    }

    // The words between the ends of a host range, for people.
    inline void range_separator_text(Cell& cell)
    {
        cell.text(" ");
        cell.text(range_separator);
        cell.text(" ");
    }

    // People read the type in Chinese with its RFC; programs read its English term, the RFC apart.
    inline constexpr auto address_type = []<typename F>(Cell& cell, const Results<F>& results) {
        const cidr::AddressType& type = cidr::address_type_of(results.block.address);
        if (cell.layout() != Layout::people) {
            cell.text(type.name);
            return;
        }
        cell.text(type.chinese_name);
        if (!type.rfc.empty()) {
            cell.text(" (");
            cell.text(type.rfc);
            cell.text(")");
        }
    };

    // People read the zones separated by blanks; programs read a list.
    inline constexpr auto reverse_zones = []<typename F>(Cell& cell, const Results<F>& results) {
        const cidr::Block<F> block = results.block;
        if (cell.layout() == Layout::people) {
            cell.plain([block](std::string& out) { cidr::append_reverse_zones(out, block, "", " "); });
            return;
        }
        cell.json([block](std::string& out) {
            out += '[';
            cidr::append_reverse_zones(out, block, "\"", ",");
            out += ']';
        });
    };

    // What only an IPv6 address may have, each none where it has none (result_fields.cpp).
    void embedded_ipv4(Cell& cell, const Results<cidr::Ipv6>& results);
    void multicast_scope(Cell& cell, const Results<cidr::Ipv6>& results);
    void interface_mac(Cell& cell, const Results<cidr::Ipv6>& results);

}

inline constexpr auto result_fields = [] {
    using namespace result_writing;
    using cidr::Ipv4;
    using cidr::Ipv6;
    const ResultLabels& label = result_labels;
    return std::array {
        ResultField { "address", {},
            per_family([](Cell& cell, const Results4& results) { window_text(cell, results.address); },
                [](Cell& cell, const Results6& results) { ipv6_address(cell, results.block.address); }) },
        ResultField { "mask_length", {},
            per_family([](Cell& cell, const Results4& results) { count(cell, results.mask_length); },
                [](Cell& cell, const Results6& results) {
                    cell.number(static_cast<std::uint64_t>(results.block.length));
                }) },
        ResultField { "cidr", label.address,
            per_family(
                [](Cell& cell, const Results4& results) {
                    cell.plain([&results](std::string& out) {
                        out += results.address;
                        append_length(out, results.mask_length);
                    });
                },
                [](Cell& cell, const Results6& results) {
                    cell.plain([&results](std::string& out) { cidr::append_block(out, results.block); });
                }) },
        ResultField { "class", label.class_text,
            ipv4_only([](Cell& cell, const Results4& results) { window_text(cell, results.class_text); }) },
        ResultField { "mask", label.mask,
            per_family([](Cell& cell, const Results4& results) { window_text(cell, results.mask); },
                [](Cell& cell, const Results6& results) {
                    ipv6_address(cell, cidr::mask_of<Ipv6>(results.block.length));
                }) },
        ResultField { "subnet_bits", label.subnet_bits,
            ipv4_only([](Cell& cell, const Results4& results) { count(cell, results.subnet_bits); }) },
        ResultField { "host_bits", label.host_bits,
            per_family([](Cell& cell, const Results4& results) { count(cell, results.host_bits); },
                [](Cell& cell, const Results6& results) {
                    cell.number(static_cast<std::uint64_t>(cidr::size_bits(results.block)));
                }) },
        ResultField { "max_subnets", label.max_subnets,
            ipv4_only([](Cell& cell, const Results4& results) { count(cell, results.max_subnets); }) },
        ResultField { "max_hosts", label.max_hosts,
            ipv4_only([](Cell& cell, const Results4& results) { count(cell, results.max_hosts); }) },
        ResultField { "subnet", label.subnet,
            per_family(
                [](Cell& cell, const Results4& results) {
                    window_text(cell, results.subnet);
                    length_for_people(cell, results.mask_length);
                },
                [](Cell& cell, const Results6& results) {
                    ipv6_address(cell, cidr::subnet_of(results.block));
                    length_for_people(cell, results.block.length);
                }) },
        ResultField { "broadcast", label.broadcast,
            ipv4_only([](Cell& cell, const Results4& results) { window_text(cell, results.broadcast); }) },
        ResultField { "first_host", {},
            per_family([](Cell& cell, const Results4& results) { window_text(cell, results.first_host); },
                [](Cell& cell, const Results6& results) {
                    ipv6_address(cell, cidr::host_range(results.block).first);
                }) },
        ResultField { "last_host", {},
            per_family([](Cell& cell, const Results4& results) { window_text(cell, results.last_host); },
                [](Cell& cell, const Results6& results) {
                    ipv6_address(cell, cidr::host_range(results.block).last);
                }) },
        // People read the two ends as one range.
        ResultField { {}, label.host_range,
            per_family(
                [](Cell& cell, const Results4& results) {
                    window_text(cell, results.first_host);
                    range_separator_text(cell);
                    window_text(cell, results.last_host);
                },
                [](Cell& cell, const Results6& results) {
                    const cidr::HostRange<Ipv6> hosts = cidr::host_range(results.block);
                    ipv6_address(cell, hosts.first);
                    range_separator_text(cell);
                    ipv6_address(cell, hosts.last);
                }) },
        ResultField { "mask_kind", label.mask_kind,
            ipv4_only([](Cell& cell, const Results4& results) { window_text(cell, results.mask_kind); }) },
        ResultField { "wildcard", label.wildcard, both([]<typename F>(Cell& cell, const Results<F>& results) {
                         cell.plain([&results](std::string& out) {
                             cidr::append_address<F>(out, cidr::wildcard_of<F>(results.block.length));
                         });
                     }) },
        ResultField { "addresses", label.addresses, both([]<typename F>(Cell& cell, const Results<F>& results) {
                         FamilyTraits<F>::size(cell, results.block);
                     }) },
        ResultField { "address_hex", label.address_hex, both([]<typename F>(Cell& cell, const Results<F>& results) {
                         cell.plain([&results](std::string& out) { cidr::append_hex(out, results.block.address); });
                     }) },
        ResultField { "mask_hex", label.mask_hex, both([]<typename F>(Cell& cell, const Results<F>& results) {
                         cell.plain([&results](std::string& out) {
                             cidr::append_hex(out, cidr::mask_of<F>(results.block.length));
                         });
                     }) },
        ResultField { "address_int", label.address_int, both([]<typename F>(Cell& cell, const Results<F>& results) {
                         FamilyTraits<F>::integer(cell, results.block.address);
                     }) },
        ResultField { "type", label.type, both(address_type) },
        ResultField { "type_rfc", {}, both([]<typename F>(Cell& cell, const Results<F>& results) {
                         const std::string_view rfc = cidr::address_type_of(results.block.address).rfc;
                         if (rfc.empty())
                             cell.none({});
                         else
                             cell.text(rfc);
                     }) },
        ResultField {
            "reverse_pointer", label.reverse_pointer, both([]<typename F>(Cell& cell, const Results<F>& results) {
                cell.plain(
                    [&results](std::string& out) { cidr::append_reverse_pointer<F>(out, results.block.address); });
            }) },
        ResultField { "reverse_zones", label.reverse_zones, both(reverse_zones) },
        ResultField { "version", {},
            both([]<typename F>(Cell& cell, const Results<F>&) { cell.number(std::uint64_t { F::version }); }) },
        ResultField { "address_full", label.address_full, ipv6_only([](Cell& cell, const Results6& results) {
                         cell.plain(
                             [&results](std::string& out) { cidr::append_ipv6_full(out, results.block.address); });
                     }) },
        ResultField { "zone", label.zone, ipv6_only([](Cell& cell, const Results6& results) {
                         if (results.zone.empty())
                             cell.none({});
                         else
                             cell.text(results.zone);
                     }),
            PeopleLine::where_valued },
        ResultField { "embedded_ipv4", label.embedded_ipv4, ipv6_only(embedded_ipv4), PeopleLine::where_valued },
        ResultField { "multicast_scope", label.multicast_scope, ipv6_only(multicast_scope), PeopleLine::where_valued },
        ResultField { "interface_mac", label.interface_mac, ipv6_only(interface_mac), PeopleLine::where_valued },
    };
}();

// The fields as the columns of a table (text/table.h) for one family, for its JSON and CSV printers: where the
// family has no such field, its column writes none.
template<typename F>
inline constexpr auto result_columns = [] {
    constexpr ResultWriter<F> write_none = [](Cell& cell, const Results<F>&) { cell.none({}); };
    std::array<Column<Results<F>>, result_fields.size()> columns {};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ResultField& field = result_fields[i];
        columns[i] = { field.key, field.label, 0, has_writer<F>(field) ? writer_of<F>(field) : write_none };
    }
    return columns;
}();

} // namespace kestrin

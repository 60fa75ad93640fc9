#include "report/results_printers.h"

#include "cidr/address_type.h"
#include "cidr/block_text.h"
#include "cidr/reverse_dns.h"
#include "report/labels.h"
#include "text/json_line.h"

namespace kestrin {

namespace {

    void append_with_length(std::string& out, std::string_view address, const std::optional<std::int64_t>& length)
    {
        out += address;
        if (length) {
            out += '/';
            cidr::append_decimal(out, static_cast<std::uint64_t>(*length));
        }
    }

    void append_line(std::string& out, std::string_view label, std::string_view value)
    {
        out.append(label).append(": ").append(value).append("\n");
    }

    void append_address_type_line(std::string& out, std::uint32_t address)
    {
        const cidr::AddressType& type = cidr::address_type_of(address);
        out.append(result_labels.type).append(": ").append(type.chinese_name);
        if (!type.rfc.empty())
            out.append(" (").append(type.rfc).append(")");
    }

    void append_count_line(std::string& out, std::string_view label, const std::optional<std::int64_t>& count)
    {
        out.append(label).append(": ");
        if (count)
            cidr::append_decimal(out, static_cast<std::uint64_t>(*count));
        else
            out += nothing_shown;
        out += '\n';
    }

}

std::string address_type_line(std::uint32_t address)
{
    std::string line;
    append_address_type_line(line, address);
    return line;
}

void append_results_text(std::string& out, const Results& results)
{
    const ResultLabels& label = result_labels;
    const cidr::Block block = results.block;

    out.append(label.address).append(": ");
    append_with_length(out, results.address, results.mask_length);
    out += '\n';
    append_line(out, label.class_text, results.class_text);
    append_line(out, label.mask, results.mask);
    append_count_line(out, label.subnet_bits, results.subnet_bits);
    append_count_line(out, label.host_bits, results.host_bits);
    append_count_line(out, label.max_subnets, results.max_subnets);
    append_count_line(out, label.max_hosts, results.max_hosts);
    out.append(label.subnet).append(": ");
    append_with_length(out, results.subnet, results.mask_length);
    out += '\n';
    append_line(out, label.broadcast, results.broadcast);
    out.append(label.host_range).append(": ").append(results.first_host).append(" ");
    out.append(range_separator).append(" ").append(results.last_host).append("\n");
    append_line(out, label.mask_kind, results.mask_kind);

    out.append(label.wildcard).append(": ");
    cidr::append_dotted(out, cidr::wildcard_of(block.length));
    out.append("\n").append(label.addresses).append(": ");
    cidr::append_decimal(out, cidr::address_count(block.length));
    out.append("\n").append(label.address_hex).append(": ");
    cidr::append_hex(out, block.address);
    out.append("\n").append(label.mask_hex).append(": ");
    cidr::append_hex(out, cidr::mask_of(block.length));
    out.append("\n").append(label.address_int).append(": ");
    cidr::append_decimal(out, block.address);
    out += '\n';
    append_address_type_line(out, block.address);
    out.append("\n").append(label.reverse_pointer).append(": ");
    cidr::append_reverse_pointer(out, block.address);
    out.append("\n").append(label.reverse_zones).append(": ");
    const std::uint32_t zones = cidr::reverse_zone_count(block);
    for (std::uint32_t i = 0; i < zones; ++i) {
        if (i > 0)
            out += ' ';
        cidr::append_reverse_zone(out, block, i);
    }
    out += '\n';
}

void append_results_json(std::string& out, const Results& results)
{
    const cidr::Block block = results.block;
    const cidr::AddressType& type = cidr::address_type_of(block.address);
    JsonLine json(out);
    json.string("address", results.address);
    json.number("mask_length", results.mask_length);
    json.plain_string("cidr", [&](std::string& s) { append_with_length(s, results.address, results.mask_length); });
    json.string("class", results.class_text);
    json.string("mask", results.mask);
    json.number("subnet_bits", results.subnet_bits);
    json.number("host_bits", results.host_bits);
    json.number("max_subnets", results.max_subnets);
    json.number("max_hosts", results.max_hosts);
    json.string("subnet", results.subnet);
    json.string("broadcast", results.broadcast);
    json.string("first_host", results.first_host);
    json.string("last_host", results.last_host);
    json.string("mask_kind", results.mask_kind);
    json.plain_string("wildcard", [&](std::string& s) { cidr::append_dotted(s, cidr::wildcard_of(block.length)); });
    json.number("addresses", cidr::address_count(block.length));
    json.plain_string("address_hex", [&](std::string& s) { cidr::append_hex(s, block.address); });
    json.plain_string("mask_hex", [&](std::string& s) { cidr::append_hex(s, cidr::mask_of(block.length)); });
    json.number("address_int", std::uint64_t { block.address });
    json.string("type", type.name);
    json.string_or_null("type_rfc", type.rfc);
    json.plain_string("reverse_pointer", [&](std::string& s) { cidr::append_reverse_pointer(s, block.address); });
    json.begin_list("reverse_zones");
    const std::uint32_t zones = cidr::reverse_zone_count(block);
    for (std::uint32_t i = 0; i < zones; ++i) {
        std::string& item = json.list_item();
        item += '"';
        cidr::append_reverse_zone(item, block, i);
        item += '"';
    }
    json.end_list();
    json.end();
}

} // namespace kestrin

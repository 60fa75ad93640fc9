/*
 * Gathers one Results record in two ways and writes it out in two forms. results_of reads back the
 * cells the recalculation wrote, parsing the counts and stripping blanks from the dotted
 * addresses, while results_for computes the same fields from a cidr block with integer routines.
 * Either record then goes to append_results_text, as labelled lines, or to append_results_json, as
 * one object. Both writers first give the fields the window shows, then derive the wildcard, size,
 * hexadecimal, integer, type and reverse-name fields from the record's block alone. The text
 * labels come from the window's captions, cleaned on first use and kept from then on.
 */
#include "window/results_report.h"

#include "address/ip_routines.h"
#include "address/json_line.h"
#include "address/text_ops.h"
#include "cidr/address_type.h"
#include "cidr/block_text.h"
#include "cidr/reverse_dns.h"
#include "window/result_texts.h"

#include <array>
#include <charconv>

namespace kestrin {

namespace {

    // What the text report says where the window shows nothing (the counts of a supernet).
    constexpr std::string_view nothing_shown = "无";
    constexpr std::string_view range_separator = "到";

    // A caption as a label: without the blanks and colons that pad it, and without the blanks that space
    // out its Chinese characters ("子 网 位   " gives "子网位"; "主机 IP" keeps its blank).
    std::string label_of(ControlId caption)
    {
        // Blanks and colons are trimmed from both ends first, so the loop below only ever meets
        // blanks between words.
        std::string_view text = layout_of(caption).initial_text;
        const auto padding = [](char c) { return c == ' ' || c == ':'; };
        while (!text.empty() && padding(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && padding(text.back()))
            text.remove_suffix(1);
        std::string label;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A run of blanks is dropped only when the byte already written and the first byte
            // after the run are both non-ASCII, that is, when it sits between two multibyte
            // characters. Setting i to next - 1 lets the loop's increment land on that byte. In "子
            // 网 位" each run goes, while in "主机 IP" the blank before the ASCII "I" stays.
            if (text[i] == ' ') {
                const std::size_t next = text.find_first_not_of(' ', i);
                const bool between_wide = !label.empty() && static_cast<unsigned char>(label.back()) >= 0x80
                    && next != std::string_view::npos && static_cast<unsigned char>(text[next]) >= 0x80;
                if (between_wide) {
                    i = next - 1;
                    continue;
                }
            }
            label += text[i];
        }
        return label;
    }

    // The text report's labels, in its order: the window's captions where it has them.
    struct Labels {
        std::string address = label_of(ControlId::sub_Label1);
        std::string class_text = "地址类别";
        std::string mask = label_of(ControlId::Label9_1);
        std::string subnet_bits = label_of(ControlId::Label2_0);
        std::string host_bits = label_of(ControlId::Label2_1);
        std::string max_subnets = label_of(ControlId::Label2_2);
        std::string max_hosts = label_of(ControlId::Label2_3);
        std::string subnet = label_of(ControlId::Label3_1);
        std::string broadcast = label_of(ControlId::Label3_3);
        std::string host_range = label_of(ControlId::Label4);
        std::string mask_kind = "掩码类型";
        std::string wildcard = "通配符掩码";
        std::string addresses = "地址数";
        std::string address_hex = "十六进制地址";
        std::string mask_hex = "十六进制掩码";
        std::string address_int = "整数地址";
        std::string type = "地址类型";
        std::string reverse_pointer = "反向解析名";
        std::string reverse_zones = "反向区域";
    };

    const Labels& labels()
    {
        // A function-local static is built on the first call, and only once even if first calls
        // race, so label_of runs once per caption however many reports are written.
        static const Labels computed_once;
        return computed_once;
    }

    // A count as the window shows it, or nothing where its cell is empty.
    std::optional<std::int64_t> count_in(const WindowModel& model, ControlId id)
    {
        // An empty cell, text that is not a decimal number, or trailing characters give nothing,
        // which is how a supernet's blank count cells become missing counts. " 62 " gives 62 after
        // trimming.
        const std::string_view text = trim_blanks(model.text(id));
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc {} || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    // 2^bits - 2, or 0 where that is negative, as the window counts subnets and hosts.
    std::int64_t largest_count(int bits)
    {
        // For bits 2 this gives 4 - 2 = 2. Bits 0 and 1 give -1 and 0, and both come out as 0.
        return std::max<std::int64_t>((std::int64_t { 1 } << bits) - 2, 0);
    }

    std::string_view mask_kind_of(cidr::Block block, int subnet_bits, int class_number)
    {
        // A mask shorter than the natural one is a supernet. A mask exactly at the natural one has
        // no subnet field to test, so it counts as plain subnetting.
        if (subnet_bits < 0)
            return mask_kind::supernetting;
        if (subnet_bits == 0)
            return mask_kind::subnetting;
        const std::uint32_t field_mask = cidr::mask_of(subnet_bits) >> (8 * class_number);
        const std::uint32_t field = block.address & field_mask;
        if (field == field_mask)
            return mask_kind::all_ones;
        return field == 0 ? mask_kind::all_zeros : mask_kind::subnetting;
    }

    void append_with_length(std::string& out, std::string_view address, const std::optional<std::int64_t>& length)
    {
        out += address;
        // results_for always sets the length, but results_of leaves it empty when the mask-length
        // cell does not parse, and then the address is written without a "/".
        if (length) {
            out += '/';
            cidr::append_decimal(out, static_cast<std::uint64_t>(*length));
        }
    }

    void append_line(std::string& out, std::string_view label, std::string_view value)
    {
        out.append(label).append(": ").append(value).append("\n");
    }

    // The line carries no line break, so address_type_line can return it bare. The RFC is added in
    // parentheses only when the type names one.
    void append_address_type_line(std::string& out, std::uint32_t address)
    {
        const cidr::AddressType& type = cidr::address_type_of(address);
        out.append(labels().type).append(": ").append(type.chinese_name);
        if (!type.rfc.empty())
            out.append(" (").append(type.rfc).append(")");
    }

    void append_count_line(std::string& out, std::string_view label, const std::optional<std::int64_t>& count)
    {
        out.append(label).append(": ");
        // A missing count prints the same "无" that stands for the window's empty cell.
        if (count)
            cidr::append_decimal(out, static_cast<std::uint64_t>(*count));
        else
            out += nothing_shown;
        out += '\n';
    }

}

Results results_of(const WindowModel& model)
{
    Results results;
    // The block comes from the host cells and the scroll value, not from the parsed label texts,
    // so the derived report fields follow the same inputs the recalculation read.
    results.block = { window_address(model), model.scroll_value() };
    results.address = cidr::dotted(results.block.address);
    results.mask_length = count_in(model, ControlId::lbl_mask_bits);
    results.class_text = model.text(ControlId::sub_class);
    results.mask = compact_address(model.text(ControlId::lbl_subnet_mask));
    results.subnet_bits = count_in(model, lbl_info(0));
    results.max_subnets = count_in(model, lbl_info(1));
    results.max_hosts = count_in(model, lbl_info(2));
    results.host_bits = count_in(model, lbl_info(3));
    results.subnet = compact_address(model.text(ControlId::lbl_the_subnet));
    results.broadcast = compact_address(model.text(ControlId::lbl_the_broad));
    // The host range cell holds "first 到 last". The text before the separator is the first host,
    // or the whole text when there is no separator. The last host is set only when the separator
    // is found and otherwise stays empty. compact_address removes the blanks around the separator.
    const std::string_view range = model.text(ControlId::txt_hosts);
    const std::size_t separator = range.find(range_separator);
    results.first_host = compact_address(range.substr(0, separator));
    if (separator != std::string_view::npos)
        results.last_host = compact_address(range.substr(separator + range_separator.size()));
    results.mask_kind = model.text(ControlId::lbl_sub2);
    return results;
}

// The host octets completed with zeros on the right, so an empty cell is 0.
std::uint32_t window_address(const WindowModel& model)
{
    std::uint32_t address = 0;
    // Octets enter most significant first, each earlier one shifted left by eight as the next
    // arrives. The zero padding makes an empty or short cell read as if completed on the right,
    // and & 0xFF keeps each value to one octet before it is shifted in.
    for (int i = 0; i < 4; ++i) {
        std::string bits(trim_blanks(model.text(sub_host_bin(i))));
        bits += "00000000";
        address = (address << 8) | static_cast<std::uint32_t>(ip_routines::bin_to_dec(bits) & 0xFF);
    }
    return address;
}

std::string address_type_line(std::uint32_t address)
{
    std::string line;
    append_address_type_line(line, address);
    return line;
}

Results results_for(cidr::Block block)
{
    // The class comes from the first octet alone. subnet_bits is the mask length less the natural
    // length: for a class C /26 it is 26 - 24 = 2, giving 6 host bits, 2 subnets and 62 hosts.
    const AddressClass address_class = classify(static_cast<double>(block.address >> 24));
    const int subnet_bits = block.length - 8 * address_class.number;
    const cidr::HostRange hosts = cidr::host_range(block);

    Results results;
    results.block = block;
    results.address = cidr::dotted(block.address);
    results.mask_length = block.length;
    results.class_text = address_class.text;
    results.mask = cidr::dotted(cidr::mask_of(block.length));
    // Only a mask at or past the natural length gets counts. A supernet leaves all four empty,
    // just as the window blanks those cells.
    if (subnet_bits >= 0) {
        results.subnet_bits = subnet_bits;
        results.host_bits = 32 - block.length;
        results.max_subnets = largest_count(subnet_bits);
        results.max_hosts = largest_count(32 - block.length);
    }
    results.subnet = cidr::dotted(cidr::subnet_of(block));
    results.broadcast = cidr::dotted(cidr::broadcast_of(block));
    results.first_host = cidr::dotted(hosts.first);
    results.last_host = cidr::dotted(hosts.last);
    results.mask_kind = mask_kind_of(block, subnet_bits, address_class.number);
    return results;
}

void append_results_text(std::string& out, const Results& results)
{
    const Labels& label = labels();
    const cidr::Block block = results.block;

    // The address and subnet lines carry "/length" when the record has a mask length; the other
    // addresses stand alone.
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

    // From here on every value derives from the block, not from the shown texts, so records from
    // either source print these lines the same way.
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
    // Several reverse zones share one line, separated by single blanks. With no zones, nothing
    // follows the label.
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
    // Keys are written in the order of these calls. The plain_string fields build their value
    // through a callback that appends to the string it is given, and each reverse-zone list item
    // is quoted by hand around the zone text.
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
    // type_rfc becomes null rather than an empty string when the type names no RFC.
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

// Both entry points read the window afresh on each call, so they reflect whatever the last
// recalculation wrote.
std::string results_text(const WindowModel& model)
{
    std::string text;
    append_results_text(text, results_of(model));
    return text;
}

std::string results_json(const WindowModel& model)
{
    std::string text;
    append_results_json(text, results_of(model));
    return text;
}

std::string compact_address(std::string_view dotted)
{
    std::string compact;
    compact.reserve(dotted.size());
    for (const char c : dotted) {
        if (c != ' ')
            compact += c;
    }
    return compact;
}

} // namespace kestrin

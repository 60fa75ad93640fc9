#include "report/results_printers.h"

#include "cidr/address_type.h"
#include "cidr/block_text.h"
#include "cidr/ipv6_facts.h"
#include "cidr/reverse_dns.h"
#include "report/labels.h"
#include "text/json_line.h"

namespace kestrin {

namespace {

    using cidr::Ipv4;
    using cidr::Ipv6;

    template<typename F> constexpr bool is_ipv4 = F::version == 4;

    void append_line(std::string& out, std::string_view label, std::string_view value)
    {
        out.append(label).append(": ").append(value).append("\n");
    }

    template<typename F> void append_address_type_line(std::string& out, typename F::Word address)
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

    // The block's size, 2^(bits - length), and the address as an unsigned integer: numbers in IPv4, and
    // decimal strings in IPv6, whose values a JSON reader's double could not hold exactly.
    template<typename F> void append_size(std::string& out, cidr::Block<F> block)
    {
        cidr::append_power_of_two(out, cidr::size_bits(block));
    }

    template<typename F> void append_integer(std::string& out, typename F::Word address)
    {
        if constexpr (is_ipv4<F>)
            cidr::append_decimal(out, address);
        else
            cidr::append_wide_decimal(out, address);
    }

    std::string_view embedded_kind_text(std::string_view kind)
    {
        if (kind == "ipv4-mapped")
            return "IPv4 映射";
        if (kind == "teredo")
            return "Teredo";
        if (kind == "nat64")
            return "NAT64";
        return kind;
    }

    void append_mac(std::string& out, const std::array<std::uint8_t, 6>& mac)
    {
        constexpr std::string_view digits = "0123456789abcdef";
        for (std::size_t i = 0; i < mac.size(); ++i) {
            if (i > 0)
                out += ':';
            out += digits[mac[i] >> 4];
            out += digits[mac[i] & 0xF];
        }
    }

    void append_flags(std::string& out, std::uint16_t flags)
    {
        std::string hex;
        cidr::append_hex(hex, std::uint32_t { flags });
        out.append("0x").append(hex, hex.size() - 4, 4);
    }

    // The lines only an IPv6 address has, each where it has it.
    void append_ipv6_lines(std::string& out, const Results6& results)
    {
        const cidr::uint128 address = results.block.address;
        out.append(result_labels.address_full).append(": ");
        cidr::append_ipv6_full(out, address);
        out += '\n';
        if (!results.zone.empty())
            append_line(out, result_labels.zone, results.zone);
        if (const auto embedded = cidr::embedded_ipv4(address)) {
            out.append(result_labels.embedded_ipv4).append(": ");
            cidr::append_dotted(out, embedded->ipv4);
            out.append(" (").append(embedded_kind_text(embedded->kind));
            if (embedded->kind == "teredo") {
                out += "，服务器 ";
                cidr::append_dotted(out, embedded->server);
                out += "，端口 ";
                cidr::append_decimal(out, embedded->port);
                out += "，标志 ";
                append_flags(out, embedded->flags);
            }
            out += ")\n";
        }
        if (const auto scope = cidr::multicast_scope(address)) {
            out.append(result_labels.multicast_scope).append(": ");
            cidr::append_decimal(out, scope->value);
            out.append(" (").append(scope->name).append(")\n");
        }
        if (const auto mac = cidr::interface_mac(address)) {
            out.append(result_labels.interface_mac).append(": ");
            append_mac(out, *mac);
            out += '\n';
        }
    }

    // The keys only IPv6 has a value for: null in IPv4.
    template<typename F> void append_ipv6_keys(JsonLine& json, const Results<F>& results)
    {
        if constexpr (is_ipv4<F>) {
            json.null("address_full").null("zone").null("embedded_ipv4").null("multicast_scope").null("interface_mac");
        } else {
            const cidr::uint128 address = results.block.address;
            json.plain_string("address_full", [&](std::string& s) { cidr::append_ipv6_full(s, address); });
            json.string_or_null("zone", results.zone);
            if (const auto embedded = cidr::embedded_ipv4(address)) {
                json.value("embedded_ipv4", [&](std::string& s) {
                    JsonLine object(s);
                    object.plain_string("kind", [&](std::string& t) { t += embedded->kind; });
                    object.plain_string("ipv4", [&](std::string& t) { cidr::append_dotted(t, embedded->ipv4); });
                    if (embedded->kind == "teredo") {
                        object.plain_string(
                            "server", [&](std::string& t) { cidr::append_dotted(t, embedded->server); });
                        object.number("port", embedded->port);
                        object.number("flags", embedded->flags);
                    }
                    object.end_inner();
                });
            } else {
                json.null("embedded_ipv4");
            }
            if (const auto scope = cidr::multicast_scope(address)) {
                json.value("multicast_scope", [&](std::string& s) {
                    JsonLine object(s);
                    object.number("value", scope->value);
                    object.plain_string("name", [&](std::string& t) { t += scope->name; });
                    object.end_inner();
                });
            } else {
                json.null("multicast_scope");
            }
            if (const auto mac = cidr::interface_mac(address))
                json.plain_string("interface_mac", [&](std::string& s) { append_mac(s, *mac); });
            else
                json.null("interface_mac");
        }
    }

}

std::string address_type_line(std::uint32_t address)
{
    std::string line;
    append_address_type_line<Ipv4>(line, address);
    return line;
}

namespace {

    // The results the window shows, for both families: IPv4's texts as the window shows them, IPv6's
    // written from the block, and nothing where IPv6 has no such thing.
    template<typename F> struct Shown {
        const Results<F>& results;

        [[nodiscard]] cidr::Block<F> block() const { return results.block; }

        void address(std::string& out) const
        {
            if constexpr (is_ipv4<F>)
                out += results.address;
            else
                cidr::append_ipv6(out, results.block.address);
        }
        [[nodiscard]] std::optional<std::int64_t> mask_length() const
        {
            if constexpr (is_ipv4<F>)
                return results.mask_length;
            else
                return results.block.length;
        }
        void mask(std::string& out) const
        {
            if constexpr (is_ipv4<F>)
                out += results.mask;
            else
                cidr::append_ipv6(out, cidr::mask_of<F>(results.block.length));
        }
        [[nodiscard]] std::optional<std::int64_t> host_bits() const
        {
            if constexpr (is_ipv4<F>)
                return results.host_bits;
            else
                return cidr::size_bits(results.block);
        }
        void subnet(std::string& out) const
        {
            if constexpr (is_ipv4<F>)
                out += results.subnet;
            else
                cidr::append_ipv6(out, cidr::subnet_of(results.block));
        }
        void first_host(std::string& out) const
        {
            if constexpr (is_ipv4<F>)
                out += results.first_host;
            else
                cidr::append_ipv6(out, cidr::host_range(results.block).first);
        }
        void last_host(std::string& out) const
        {
            if constexpr (is_ipv4<F>)
                out += results.last_host;
            else
                cidr::append_ipv6(out, cidr::host_range(results.block).last);
        }
    };

    template<typename F>
    void append_with_length(std::string& out, const Shown<F>& shown, void (Shown<F>::*write)(std::string&) const)
    {
        (shown.*write)(out);
        if (const auto length = shown.mask_length()) {
            out += '/';
            cidr::append_decimal(out, static_cast<std::uint64_t>(*length));
        }
    }

    // A text the window shows: IPv4's may hold what a user typed into the window, so it is escaped; IPv6's is
    // an address written here.
    template<typename F>
    void shown_string(JsonLine& json, const JsonKey& key, const Shown<F>& shown, std::string Results4::*field,
        void (Shown<F>::*write)(std::string&) const)
    {
        if constexpr (is_ipv4<F>)
            json.string(key, shown.results.*field);
        else
            json.plain_string(key, [&](std::string& s) { (shown.*write)(s); });
    }

    // What only IPv4 has: null in IPv6.
    template<typename F>
    void ipv4_string(JsonLine& json, const JsonKey& key, const Results<F>& results, std::string Results4::*field)
    {
        if constexpr (is_ipv4<F>)
            json.string(key, results.*field);
        else
            json.null(key);
    }
    template<typename F>
    void ipv4_count(
        JsonLine& json, const JsonKey& key, const Results<F>& results, std::optional<std::int64_t> Results4::*field)
    {
        if constexpr (is_ipv4<F>)
            json.number(key, results.*field);
        else
            json.null(key);
    }

}

template<typename F> void append_results_text(std::string& out, const Results<F>& results)
{
    const ResultLabels& label = result_labels;
    const Shown<F> shown { results };
    const cidr::Block<F> block = results.block;
    // One "label: value" line, the value written in place.
    const auto line = [&out](std::string_view name, auto&& write_value) {
        out.append(name).append(": ");
        write_value();
        out += '\n';
    };

    line(label.address, [&] { append_with_length(out, shown, &Shown<F>::address); });
    if constexpr (is_ipv4<F>)
        append_line(out, label.class_text, results.class_text);
    line(label.mask, [&] { shown.mask(out); });
    if constexpr (is_ipv4<F>)
        append_count_line(out, label.subnet_bits, results.subnet_bits);
    append_count_line(out, label.host_bits, shown.host_bits());
    if constexpr (is_ipv4<F>) {
        append_count_line(out, label.max_subnets, results.max_subnets);
        append_count_line(out, label.max_hosts, results.max_hosts);
    }
    line(label.subnet, [&] { append_with_length(out, shown, &Shown<F>::subnet); });
    if constexpr (is_ipv4<F>)
        append_line(out, label.broadcast, results.broadcast);
    line(label.host_range, [&] {
        shown.first_host(out);
        out.append(" ").append(range_separator).append(" ");
        shown.last_host(out);
    });
    if constexpr (is_ipv4<F>)
        append_line(out, label.mask_kind, results.mask_kind);

    line(label.wildcard, [&] { cidr::append_address<F>(out, cidr::wildcard_of<F>(block.length)); });
    line(label.addresses, [&] { append_size(out, block); });
    line(label.address_hex, [&] { cidr::append_hex(out, block.address); });
    line(label.mask_hex, [&] { cidr::append_hex(out, cidr::mask_of<F>(block.length)); });
    line(label.address_int, [&] { append_integer<F>(out, block.address); });
    append_address_type_line<F>(out, block.address);
    out += '\n';
    line(label.reverse_pointer, [&] { cidr::append_reverse_pointer<F>(out, block.address); });
    line(label.reverse_zones, [&] { cidr::append_reverse_zones(out, block, "", " "); });
    if constexpr (!is_ipv4<F>)
        append_ipv6_lines(out, results);
}

template<typename F> void append_results_json(std::string& out, const Results<F>& results)
{
    const Shown<F> shown { results };
    const cidr::Block<F> block = results.block;
    const cidr::AddressType& type = cidr::address_type_of(block.address);
    JsonLine json(out);
    shown_string(json, "address", shown, &Results4::address, &Shown<F>::address);
    json.number("mask_length", shown.mask_length());
    json.plain_string("cidr", [&](std::string& s) { append_with_length(s, shown, &Shown<F>::address); });
    ipv4_string(json, "class", results, &Results4::class_text);
    shown_string(json, "mask", shown, &Results4::mask, &Shown<F>::mask);
    ipv4_count(json, "subnet_bits", results, &Results4::subnet_bits);
    json.number("host_bits", shown.host_bits());
    ipv4_count(json, "max_subnets", results, &Results4::max_subnets);
    ipv4_count(json, "max_hosts", results, &Results4::max_hosts);
    shown_string(json, "subnet", shown, &Results4::subnet, &Shown<F>::subnet);
    ipv4_string(json, "broadcast", results, &Results4::broadcast);
    shown_string(json, "first_host", shown, &Results4::first_host, &Shown<F>::first_host);
    shown_string(json, "last_host", shown, &Results4::last_host, &Shown<F>::last_host);
    ipv4_string(json, "mask_kind", results, &Results4::mask_kind);
    json.plain_string(
        "wildcard", [&](std::string& s) { cidr::append_address<F>(s, cidr::wildcard_of<F>(block.length)); });
    if constexpr (is_ipv4<F>)
        json.number("addresses", cidr::address_count(block));
    else
        json.plain_string("addresses", [&](std::string& s) { append_size(s, block); });
    json.plain_string("address_hex", [&](std::string& s) { cidr::append_hex(s, block.address); });
    json.plain_string("mask_hex", [&](std::string& s) { cidr::append_hex(s, cidr::mask_of<F>(block.length)); });
    if constexpr (is_ipv4<F>)
        json.number("address_int", std::uint64_t { block.address });
    else
        json.plain_string("address_int", [&](std::string& s) { append_integer<F>(s, block.address); });
    json.string("type", type.name);
    json.string_or_null("type_rfc", type.rfc);
    json.plain_string("reverse_pointer", [&](std::string& s) { cidr::append_reverse_pointer<F>(s, block.address); });
    json.value("reverse_zones", [&](std::string& s) {
        s += '[';
        cidr::append_reverse_zones(s, block, "\"", ",");
        s += ']';
    });
    json.number("version", std::uint64_t { F::version });
    append_ipv6_keys(json, results);
    json.end();
}

template void append_results_text(std::string&, const Results4&);
template void append_results_text(std::string&, const Results6&);
template void append_results_json(std::string&, const Results4&);
template void append_results_json(std::string&, const Results6&);

} // namespace kestrin

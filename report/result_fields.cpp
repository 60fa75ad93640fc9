/*
 * Writes the three facts that only an IPv6 address may have: an embedded IPv4 address, a multicast
 * scope and an interface MAC, each looked up from the block's address through cidr's functions.
 * Where the address has no such fact, the cell gets none with empty text. The first two go through
 * write_fact, which picks the people text or the JSON object by the cell's layout. The MAC is
 * written with cell.plain in every layout.
 */
#include "report/result_fields.h"

#include "cidr/ipv6_facts.h"
#include "text/json_line.h"

namespace kestrin::result_writing {

namespace {

    // Only the three kinds it knows get their own wording; any other kind is written as cidr names
    // it.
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

    // Keeps only the last four characters of the hex text, after 0x: flags 0x8000 are written
    // 0x8000.
    void append_flags(std::string& out, std::uint16_t flags)
    {
        std::string hex;
        cidr::append_hex(hex, std::uint32_t { flags });
        out.append("0x").append(hex, hex.size() - 4, 4);
    }

    // A fact of the address, none where it has none: people read the text for_people(out) writes, programs
    // the object for_programs(out) writes.
    template<typename Fact, typename ForPeople, typename ForPrograms>
    void write_fact(Cell& cell, const std::optional<Fact>& fact, ForPeople&& for_people, ForPrograms&& for_programs)
    {
        // Any layout other than people gets the JSON object from for_programs.
        if (!fact)
            cell.none({});
        else if (cell.layout() == Layout::people)
            cell.plain(for_people);
        else
            cell.json(for_programs);
    }

}

// People read the IPv4 address and, in parentheses, how it is embedded: "192.0.2.45 (Teredo，服务器
// 65.54.227.120，端口 40000，标志 0x8000)"; programs read an object.
void embedded_ipv4(Cell& cell, const Results<cidr::Ipv6>& results)
{
    const auto embedded = cidr::embedded_ipv4(results.block.address);
    // Only a Teredo address has a server, a port and flags, so both writers below add them only
    // then.
    const bool teredo = embedded && embedded->kind == "teredo";
    write_fact(
        cell, embedded,
        [&embedded, teredo](std::string& out) {
            cidr::append_dotted(out, embedded->ipv4);
            out.append(" (").append(embedded_kind_text(embedded->kind));
            if (teredo) {
                out += "，服务器 ";
                cidr::append_dotted(out, embedded->server);
                out += "，端口 ";
                cidr::append_decimal(out, embedded->port);
                out += "，标志 ";
                append_flags(out, embedded->flags);
            }
            out += ')';
        },
        [&embedded, teredo](std::string& out) {
            JsonLine object(out);
            // Kind and address are strings, while port and flags are JSON numbers: programs read
            // the flags as an integer, and only people get the hex form.
            object.plain_string("kind", [&](std::string& text) { text += embedded->kind; });
            object.plain_string("ipv4", [&](std::string& text) { cidr::append_dotted(text, embedded->ipv4); });
            if (teredo) {
                object.plain_string("server", [&](std::string& text) { cidr::append_dotted(text, embedded->server); });
                object.number("port", embedded->port);
                object.number("flags", embedded->flags);
            }
            object.end_inner();
        });
}

// "2 (link-local)" for people, {"value", "name"} for programs.
void multicast_scope(Cell& cell, const Results<cidr::Ipv6>& results)
{
    const auto scope = cidr::multicast_scope(results.block.address);
    write_fact(
        cell, scope,
        [&scope](std::string& out) {
            cidr::append_decimal(out, scope->value);
            // The scope's number, then its name in parentheses.
            out.append(" (").append(scope->name).append(")");
        },
        [&scope](std::string& out) {
            JsonLine object(out);
            object.number("value", scope->value);
            object.plain_string("name", [&](std::string& text) { text += scope->name; });
            object.end_inner();
        });
}

void interface_mac(Cell& cell, const Results<cidr::Ipv6>& results)
{
    const auto mac = cidr::interface_mac(results.block.address);
    // No fact, no MAC: the cell gets none with empty text, as write_fact does.
    if (!mac) {
        cell.none({});
        return;
    }
    // Unlike the two facts above, this has no layout branch: people and programs get the same
    // colon-separated text.
    cell.plain([&mac](std::string& out) {
        constexpr std::string_view digits = "0123456789abcdef";
        for (std::size_t i = 0; i < mac->size(); ++i) {
            if (i > 0)
                out += ':';
            // High nibble first, then low, in lowercase digits: a byte 0x3C becomes 3c.
            out += digits[(*mac)[i] >> 4];
            out += digits[(*mac)[i] & 0xF];
        }
    });
}

} // namespace kestrin::result_writing

/*
 * Judges one finished command-line run against properties the program must keep, working out the
 * expected answers with the reference arithmetic rather than the program's own readers.
 * first_violation checks, in order, the exit status, the refusal, repeated options, plan-file
 * modes and how read errors and status 1 are reported. It then rebuilds the blocks the mode was
 * given from its operands and standard input (read_entries). For JSON or CSV output, it parses
 * each complete output line as a JSON object and passes the rows to the mode's checker. A CSV run
 * is judged through the JSON run of the same request, and csv_fault holds the CSV to those rows
 * field by field. Every check returns its first fault as text, or nothing.
 */
#include "fuzz/command_line_invariants.h"

#include "cli/options.h"
#include "cli/streams.h"
#include "tests/support/reference_arithmetic.h"
#include "tests/support/reference_ipv6.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace kestrin::fuzz {

namespace {

    namespace reference = kestrin::reference;
    using Json = nlohmann::json;
    using Fault = std::optional<std::string>;

    using reference::Interval128;
    using reference::Word128;

    // An address or block of either family as plain numbers, an IPv4 address in the low 32 bits.
    struct Cidr {
        // 4 or 6.
        int version { 4 };
        Word128 address { 0 };
        // The prefix length, 0..32 for IPv4 and 0..128 for IPv6.
        int length { 32 };

        // Compares version, address and length, so the same address under two lengths makes two
        // different blocks.
        friend bool operator==(const Cidr&, const Cidr&) = default;
    };

    // Any version other than 4 counts as 128 bits.
    constexpr int bits_of(int version)
    {
        return version == 4 ? 32 : 128;
    }

    // The block's lowest address, with the IPv4 address narrowed to 32 bits before the reference
    // cuts it to the block's length.
    Word128 first_of(const Cidr& block)
    {
        if (block.version == 4)
            return reference::subnet_of(static_cast<std::uint32_t>(block.address), block.length);
        return reference::subnet128_of(block.address, block.length);
    }

    Word128 last_of(const Cidr& block)
    {
        if (block.version == 4)
            return reference::broadcast_of(static_cast<std::uint32_t>(block.address), block.length);
        return reference::last128_of(block.address, block.length);
    }

    Interval128 interval_of(const Cidr& block)
    {
        return { first_of(block), last_of(block) };
    }

    bool holds(const Cidr& outer, const Cidr& inner)
    {
        return outer.version == inner.version && outer.length <= inner.length
            && first_of({ inner.version, inner.address, outer.length }) == first_of(outer);
    }

    Cidr cidr_of(const cidr::AnyBlock& block)
    {
        return std::visit(
            [](auto typed) {
                // The family version comes from the program's typed block, so the IPv4 and IPv6
                // alternatives both map onto the one plain struct.
                return Cidr { decltype(typed)::family::version, Word128 { typed.address }, typed.length };
            },
            block);
    }

    // The text the program must write for an address: dotted decimal, or RFC 5952's.
    std::string canonical_text(const Cidr& address)
    {
        return address.version == 4 ? reference::dotted(static_cast<std::uint32_t>(address.address))
                                    : reference::rfc5952_text(address.address);
    }

    std::string canonical_block_text(const Cidr& block)
    {
        return canonical_text(block) + "/" + std::to_string(block.length);
    }

    // Empty text is not digits, so an empty octet or an empty prefix length is refused.
    bool all_digits(std::string_view text)
    {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    // "a.b.c.d" with decimal octets of one to three digits, read without the program's readers.
    std::optional<std::uint32_t> dotted_value(std::string_view text)
    {
        std::uint32_t address = 0;
        for (int octet = 0; octet < 4; ++octet) {
            const std::size_t dot = text.find('.');
            // The first three octets must end at a dot and the fourth must not. "1.2.3" fails at
            // its third octet, which has no dot after it, and "1.2.3.4.5" fails at its fourth,
            // which does.
            if ((octet < 3) == (dot == std::string_view::npos))
                return std::nullopt;
            const std::string_view digits = text.substr(0, dot);
            // The three-digit cap keeps stoi far from overflow. Leading zeros still pass, so "010"
            // reads as 10, and written_text_fault later tells that form apart from the canonical
            // one.
            if (!all_digits(digits) || digits.size() > 3 || std::stoi(std::string(digits)) > 255)
                return std::nullopt;
            address = address << 8 | static_cast<std::uint32_t>(std::stoi(std::string(digits)));
            // After the fourth octet the whole rest is consumed, and the loop ends there.
            text.remove_prefix(dot == std::string_view::npos ? text.size() : dot + 1);
        }
        return address;
    }

    // An address of either family in any form the program could write, as a /32 or /128.
    std::optional<Cidr> address_in(std::string_view text)
    {
        // A colon decides the family, so dotted IPv4 text never reaches the IPv6 reader, while
        // IPv6 text with an embedded dotted tail does.
        if (text.find(':') != std::string_view::npos) {
            const auto address = reference::read_rfc4291(text);
            return address ? std::optional<Cidr>({ 6, *address, 128 }) : std::nullopt;
        }
        const auto address = dotted_value(text);
        return address ? std::optional<Cidr>({ 4, *address, 32 }) : std::nullopt;
    }

    std::optional<Cidr> block_in(std::string_view text)
    {
        const std::size_t slash = text.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        auto block = address_in(text.substr(0, slash));
        const std::string_view length = text.substr(slash + 1);
        // Up to three digits are allowed here, so "/032" reads as 32. The caller's comparison with
        // canonical_block_text then refuses it as text.
        if (!block || !all_digits(length) || length.size() > 3)
            return std::nullopt;
        block->length = std::stoi(std::string(length));
        return block->length <= bits_of(block->version) ? block : std::nullopt;
    }

    const Json& field(const Json& row, const char* key)
    {
        // A missing key yields a shared null, which equals no expected number or string, so
        // callers can compare fields without checking that they exist.
        static const Json none;
        const auto found = row.find(key);
        return found == row.end() ? none : *found;
    }

    std::optional<Cidr> address_of(const Json& value)
    {
        // Any JSON value other than a string gives nothing, so a number under an address key fails
        // the comparisons that use it.
        return value.is_string() ? address_in(value.get_ref<const std::string&>()) : std::nullopt;
    }

    std::optional<Cidr> block_of(const Json& value)
    {
        return value.is_string() ? block_in(value.get_ref<const std::string&>()) : std::nullopt;
    }

    std::optional<std::uint32_t> ipv4_of(const Json& value)
    {
        const auto address = address_of(value);
        return address && address->version == 4 ? std::optional(static_cast<std::uint32_t>(address->address))
                                                : std::nullopt;
    }

    std::optional<Word128> ipv6_of(const Json& value)
    {
        const auto address = address_of(value);
        return address && address->version == 6 ? std::optional(address->address) : std::nullopt;
    }

    // An address or block as written, against the one text the program may write for it.
    Fault written_text_fault(const std::string& text)
    {
        const std::size_t slash = text.find('/');
        const std::string address_text = text.substr(0, slash);
        const auto address = address_in(address_text);
        if (!address)
            return "an address written that does not read back: \"" + text + "\"";
        if (canonical_text(*address) != address_text)
            return (address->version == 6 ? "IPv6 text other than RFC 5952's: \""
                                          : "dotted text not in its one form: \"")
                + text + "\" for \"" + canonical_text(*address) + "\"";
        if (slash != std::string::npos) {
            const auto block = block_in(text);
            if (!block || canonical_block_text(*block) != text)
                return "a prefix length not written plainly: \"" + text + "\"";
        }
        return std::nullopt;
    }

    // Every address and block a row names, of every mode, as the one text for its value.
    Fault row_text_fault(const Json& row)
    {
        // Masks and wildcards are written as addresses too, so they are held to the same one-text
        // rule. A null means the row lacks the key.
        for (const char* key : { "address", "cidr", "mask", "subnet", "broadcast", "first_host", "last_host",
                 "wildcard", "free", "block", "inside" }) {
            const Json& value = field(row, key);
            if (value.is_null())
                continue;
            if (!value.is_string())
                return std::string("an address that is no string under \"") + key + "\"";
            if (auto fault = written_text_fault(value))
                return fault;
        }
        // The embedded addresses sit one level down and must be IPv4 as well as canonical.
        const Json& embedded = field(row, "embedded_ipv4");
        if (embedded.is_object()) {
            for (const char* key : { "ipv4", "server" }) {
                const Json& value = field(embedded, key);
                if (value.is_null())
                    continue;
                if (!ipv4_of(value))
                    return std::string("an embedded IPv4 address that is none under \"") + key + "\"";
                if (auto fault = written_text_fault(value))
                    return fault;
            }
        }
        return std::nullopt;
    }

    // Blocks of one family in order, disjoint, aligned and without two siblings that would merge: the fewest
    // that cover what they cover. Nothing when they are; the fault otherwise.
    Fault canonical_fault(const std::vector<Cidr>& blocks)
    {
        // Takes blocks of one family in the order written. Each must be aligned, must start past
        // the end of the block before it, and must not be the sibling of that block at the same
        // length.
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const Cidr& block = blocks[i];
            if (first_of(block) != block.address)
                return "a block with host bits set: " + canonical_block_text(block);
            if (i == 0)
                continue;
            const Cidr& before = blocks[i - 1];
            if (last_of(before) >= block.address)
                return "blocks out of order or overlapping: " + canonical_block_text(before) + " then "
                    + canonical_block_text(block);
            if (before.length == block.length && block.length > 0
                && first_of({ before.version, before.address, block.length - 1 })
                    == first_of({ block.version, block.address, block.length - 1 }))
                return "two blocks that merge into one: " + canonical_block_text(before) + " and "
                    + canonical_block_text(block);
        }
        return std::nullopt;
    }

    // The complete lines of a text; a last line without its line break is dropped.
    std::vector<std::string_view> complete_lines(std::string_view out)
    {
        std::vector<std::string_view> lines;
        // A trailing piece without its line feed never enters the result, so a half-written line
        // of cut-short output is not parsed.
        for (std::size_t end; (end = out.find('\n')) != std::string_view::npos; out.remove_prefix(end + 1))
            lines.push_back(out.substr(0, end));
        return lines;
    }

    std::size_t count_of(std::string_view text, std::string_view part)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    // How a mode reads the lines of standard input, restated from what each mode takes.
    struct LineRules {
        bool natural_mask; // a plain IPv4 address is a network of its class; otherwise a /32
        bool zones; // an IPv6 zone is taken; otherwise the line is refused
        bool whole_networks; // a block with host bits set is refused
        bool clear_host_bits; // a block with host bits set stands for its network
    };

    // Print keeps natural masks, zones and host bits. Aggregate and overlaps read a bare IPv4
    // address as /32 and refuse host bits. Exclude uses natural masks and clears host bits.
    constexpr LineRules print_lines { true, true, false, false };
    constexpr LineRules aggregate_lines { false, false, true, false };
    constexpr LineRules overlaps_lines = aggregate_lines;
    constexpr LineRules exclude_lines { true, false, false, true };

    // A block as an argument gave it or a line of standard input, and where it stood: the argument's place
    // among the operands or the line's number.
    struct Entry {
        Cidr block;
        std::string zone;
        // The operand's position counted from 1 for an argument, or the line number for a line of
        // standard input; 0 for the blocks given to --exclude.
        std::size_t place { 0 };
        bool from_input { false };
    };

    std::string_view trimmed(std::string_view text)
    {
        // The six characters that isspace treats as white space in the C locale.
        constexpr std::string_view white_space = " \t\n\v\f\r";
        while (!text.empty() && white_space.find(text.front()) != std::string_view::npos)
            text.remove_prefix(1);
        while (!text.empty() && white_space.find(text.back()) != std::string_view::npos)
            text.remove_suffix(1);
        return text;
    }

    // "a.b.c.d", "a.b.c.d/n" (n of one or two digits, 0..32) and "a.b.c.d m.m.m.m" with a mask of ones then
    // zeros, none at all among them.
    std::optional<Cidr> ipv4_line(std::string_view text, const LineRules& rules)
    {
        // The address ends at the first slash, space or tab. With none of them, a bare address
        // takes 8 times the class number the reference gives for its first octet, or /32 where the
        // mode has no natural masks.
        const std::size_t end = text.find_first_of("/ \t");
        const auto address = dotted_value(text.substr(0, end));
        if (!address)
            return std::nullopt;
        if (end == std::string_view::npos) {
            const int natural = 8 * reference::class_number_of(reference::octet_of(*address, 0));
            return Cidr { 4, *address, rules.natural_mask ? natural : 32 };
        }
        const std::string_view rest = text.substr(end + 1);
        if (text[end] == '/') {
            // At most two digits, so "/032" is refused on a line even though block_in would read
            // it.
            if (!all_digits(rest) || rest.size() > 2 || std::stoi(std::string(rest)) > 32)
                return std::nullopt;
            return Cidr { 4, *address, std::stoi(std::string(rest)) };
        }
        // Blanks after the separator are skipped. If only blanks follow, find_first_not_of gives
        // npos, min turns it into rest.size(), and the empty text fails dotted_value.
        const auto mask = dotted_value(rest.substr(std::min(rest.size(), rest.find_first_not_of(" \t"))));
        if (!mask || (~*mask & (~*mask + 1)) != 0)
            return std::nullopt;
        return Cidr { 4, *address, std::popcount(*mask) };
    }

    // An RFC 4291 address, then "%zone" (printable ASCII) and "/n" (one to three digits, 0..128) where given.
    std::optional<Entry> ipv6_line(std::string_view text)
    {
        int length = 128;
        // The prefix is cut off at the first slash before the zone is looked for, so
        // "fe80::1%eth0/64" yields zone "eth0" and length 64.
        if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
            const std::string_view digits = text.substr(slash + 1);
            if (!all_digits(digits) || digits.size() > 3 || std::stoi(std::string(digits)) > 128)
                return std::nullopt;
            length = std::stoi(std::string(digits));
            text = text.substr(0, slash);
        }
        std::string_view zone;
        if (const std::size_t percent = text.find('%'); percent != std::string_view::npos) {
            zone = text.substr(percent + 1);
            text = text.substr(0, percent);
            // A zone must not be empty and may hold only printable ASCII without space or '%'.
            if (zone.empty()
                || !std::all_of(zone.begin(), zone.end(), [](char c) { return c > ' ' && c < 0x7F && c != '%'; }))
                return std::nullopt;
        }
        const auto address = reference::read_rfc4291(text);
        if (!address)
            return std::nullopt;
        return Entry { { 6, *address, length }, std::string(zone), 0, false };
    }

    // A trimmed line as the mode must take it, or nothing when the mode must refuse it.
    std::optional<Entry> line_entry(std::string_view text, const LineRules& rules)
    {
        std::optional<Entry> entry;
        // IPv4 is tried first, and IPv6 with its zone only when that fails.
        if (const auto ipv4 = ipv4_line(text, rules))
            entry = Entry { *ipv4, {}, 0, false };
        else
            entry = ipv6_line(text);
        if (!entry || (!entry->zone.empty() && !rules.zones))
            return std::nullopt;
        if (rules.whole_networks && first_of(entry->block) != entry->block.address)
            return std::nullopt;
        if (rules.clear_host_bits)
            entry->block.address = first_of(entry->block);
        return entry;
    }

    // The numbers of the lines that the errors report.
    std::set<std::size_t> reported_lines(std::string_view errors)
    {
        std::set<std::size_t> reported;
        for (const std::string_view error : complete_lines(errors)) {
            // Only error lines with the program's line-error prefix and marker count. A number of
            // up to 19 digits is kept, so stoul cannot overflow.
            constexpr std::string_view prefix = "kestrin: 第 ";
            if (!error.starts_with(prefix))
                continue;
            const std::string_view rest = error.substr(prefix.size());
            const std::size_t end = rest.find(" 行: ");
            if (end != std::string_view::npos && all_digits(rest.substr(0, end)) && end < 20)
                reported.insert(std::stoul(std::string(rest.substr(0, end))));
        }
        return reported;
    }

    // The blocks a mode was given, in order: its operands, and in place of "-" the lines of standard input
    // it must take. A line it refused that it must take, or one it took that it must refuse, is the fault.
    Fault read_entries(const CommandLineRun& run, const std::vector<cli::Operand>& operands, const LineRules& rules,
        std::vector<Entry>& entries)
    {
        const std::set<std::size_t> reported = reported_lines(run.errors);
        std::size_t position = 0;
        for (const cli::Operand& operand : operands) {
            ++position;
            // An operand that carries a block is an entry at its position. One without a block
            // stands for standard input, whose lines are counted from 1.
            if (operand.block) {
                entries.push_back({ cidr_of(*operand.block), operand.zone, position, false });
                continue;
            }
            std::size_t number = 0;
            // A read error drops the line it cut, and ends the operands.
            std::string_view whole_lines = run.input;
            if (run.read_fails)
                whole_lines = whole_lines.substr(0, whole_lines.rfind('\n') + 1);
            for (std::string_view input = whole_lines; !input.empty();) {
                const std::size_t end = input.find('\n');
                const std::string_view line = input.substr(0, end);
                input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
                const bool is_reported = reported.contains(++number);
                // An over-long line must be reported whether or not its start would read, and it
                // gives no entry.
                if (line.size() > cli::longest_line) {
                    if (!is_reported)
                        return "line " + std::to_string(number) + " too long and not reported";
                    continue;
                }
                const std::string_view text = trimmed(line);
                // Blank lines and lines starting with '#' are passed over and must not be
                // reported.
                const auto entry = text.empty() || text.front() == '#' ? std::nullopt : line_entry(text, rules);
                const bool to_refuse = !text.empty() && text.front() != '#' && !entry;
                // Reporting and refusing must agree both ways. A good line reported and a bad line
                // taken silently are each a fault.
                if (is_reported != to_refuse)
                    return "line " + std::to_string(number) + (is_reported ? " refused" : " taken") + ": \""
                        + std::string(text.substr(0, 100)) + "\"";
                if (entry)
                    entries.push_back({ entry->block, entry->zone, number, true });
            }
            // The run stopped at the read error, so no later operand gave blocks.
            if (run.read_fails)
                break;
        }
        return std::nullopt;
    }

    Fault ipv4_print_fault(const Json& row, std::uint32_t address, int length)
    {
        // The range test comes first because the addresses count below shifts by 32 − length.
        if (length < 0 || length > 32)
            return "an IPv4 --print mask length out of range";
        const reference::HostRange hosts = reference::host_range(address, length);
        // Every field is recomputed from the reference. The addresses count is 2^(32 − length) in
        // 64 bits, so /0 gives 4294967296 without overflow.
        const bool agrees = ipv4_of(field(row, "mask")) == reference::mask_of(length)
            && ipv4_of(field(row, "subnet")) == reference::subnet_of(address, length)
            && ipv4_of(field(row, "broadcast")) == reference::broadcast_of(address, length)
            && ipv4_of(field(row, "first_host")) == hosts.first && ipv4_of(field(row, "last_host")) == hosts.last
            && ipv4_of(field(row, "wildcard")) == ~reference::mask_of(length)
            && field(row, "addresses") == std::uint64_t { 1 } << (32 - length) && field(row, "address_int") == address
            && field(row, "version") == 4;
        if (!agrees)
            return "an IPv4 --print result that 32-bit arithmetic denies";
        // These keys belong to IPv6 results only and must be absent from an IPv4 row.
        for (const char* key : { "address_full", "zone", "embedded_ipv4", "multicast_scope", "interface_mac" }) {
            if (!field(row, key).is_null())
                return std::string("an IPv4 --print result with \"") + key + "\"";
        }
        return std::nullopt;
    }

    Fault ipv6_print_fault(const Json& row, Word128 address, int length, const std::string& zone)
    {
        const reference::HostRange128 hosts = reference::host_range128(address, length);
        const Word128 mask = reference::mask128_of(length);
        // The addresses count is compared with the reference's decimal for 2^(128 − length), and
        // the integer, hex and full forms with the reference's own texts.
        const bool agrees = ipv6_of(field(row, "mask")) == mask && ipv6_of(field(row, "subnet")) == (address & mask)
            && ipv6_of(field(row, "first_host")) == hosts.first && ipv6_of(field(row, "last_host")) == hosts.last
            && ipv6_of(field(row, "wildcard")) == ~mask && field(row, "host_bits") == 128 - length
            && field(row, "addresses") == reference::power_of_two_decimal(128 - length)
            && field(row, "address_int") == reference::decimal_of(address)
            && field(row, "address_hex") == reference::hex128_of(address)
            && field(row, "mask_hex") == reference::hex128_of(mask)
            && field(row, "address_full") == reference::full_text(address) && field(row, "version") == 6;
        if (!agrees)
            return "an IPv6 --print result that 128-bit arithmetic denies";
        // An address read without a zone must give no zone key. One read with a zone must give
        // exactly that zone.
        if (zone.empty() ? !field(row, "zone").is_null() : field(row, "zone") != zone)
            return "an IPv6 --print result with another zone than the one read";
        // These keys belong to IPv4 results only and must be absent.
        for (const char* key : { "class", "subnet_bits", "max_subnets", "max_hosts", "broadcast", "mask_kind" }) {
            if (!field(row, key).is_null())
                return std::string("an IPv6 --print result with \"") + key + "\"";
        }
        return std::nullopt;
    }

    // Each row the result for the address read in its place: the same address and length, and what follows.
    Fault print_fault(const std::vector<Json>& rows, const std::vector<Entry>& entries, bool cut_short)
    {
        // Rows pair with entries in order. Cut-short output may give fewer rows but never more,
        // and whole output gives exactly one row per entry.
        if (rows.size() > entries.size() || (!cut_short && rows.size() != entries.size()))
            return "--print rows other than one for each address read";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Json& row = rows[i];
            const Entry& entry = entries[i];
            const auto address = address_of(field(row, "address"));
            if (!address || address->version != entry.block.version || address->address != entry.block.address
                || field(row, "mask_length") != entry.block.length)
                return "a --print result for another address than " + canonical_block_text(entry.block);
            const auto fault = entry.block.version == 4
                ? ipv4_print_fault(row, static_cast<std::uint32_t>(entry.block.address), entry.block.length)
                : ipv6_print_fault(row, entry.block.address, entry.block.length, entry.zone);
            if (fault)
                return *fault + " for " + canonical_block_text(entry.block);
        }
        return std::nullopt;
    }

    // Split rows from the first: each the next subnet of the network, with its hosts and size.
    Fault split_fault(const cli::request::Split& request, const std::vector<Json>& rows, bool cut_short)
    {
        const Cidr network = cidr_of(request.network);
        const int host_bits = bits_of(network.version) - request.length;
        const int count_bits = request.length - network.length;
        // The count test runs only below 32 count bits, so the shift stays within 64 bits even for
        // IPv6 splits of up to 128 bits.
        if (count_bits < 32 && rows.size() > std::size_t { 1 } << count_bits)
            return "a split with more rows than subnets";
        // Four billion rows or more never fit the reader's patience.
        if (!cut_short && (count_bits >= 32 || rows.size() != std::size_t { 1 } << count_bits))
            return "a split with fewer rows than subnets";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Json& row = rows[i];
            // Row i starts i · 2^host_bits past the network's first address, so the rows tile the
            // network in order without gaps.
            const Cidr expected { network.version, network.address + (Word128 { i } << host_bits), request.length };
            if (block_of(field(row, "subnet")) != expected)
                return "split rows that do not tile the network at " + canonical_block_text(expected);
            bool agrees = false;
            if (network.version == 4) {
                const auto address = static_cast<std::uint32_t>(expected.address);
                const reference::HostRange hosts = reference::host_range(address, request.length);
                agrees = ipv4_of(field(row, "first_host")) == hosts.first
                    && ipv4_of(field(row, "last_host")) == hosts.last
                    && ipv4_of(field(row, "broadcast")) == reference::broadcast_of(address, request.length)
                    && field(row, "addresses") == std::uint64_t { 1 } << host_bits;
            } else {
                const reference::HostRange128 hosts = reference::host_range128(expected.address, request.length);
                agrees = ipv6_of(field(row, "first_host")) == hosts.first
                    && ipv6_of(field(row, "last_host")) == hosts.last
                    && field(row, "addresses") == reference::power_of_two_decimal(host_bits);
            }
            if (!agrees)
                return "a split row that plain arithmetic denies: " + canonical_block_text(expected);
        }
        return std::nullopt;
    }

    Fault hosts_fault(const cli::request::Hosts& request, const std::vector<Json>& rows)
    {
        // The plan is IPv4 only. A row is either a free block, keyed "free", or a planned subnet
        // with its hosts count. All of them must fill the network exactly, without overlap.
        const Interval128 network = interval_of({ 4, request.network.address, request.network.length });
        std::vector<Interval128> used;
        std::vector<Cidr> free;
        std::vector<std::uint64_t> counts;
        for (const Json& row : rows) {
            if (row.contains("free")) {
                const auto block = block_of(field(row, "free"));
                if (!block || block->version != 4)
                    return "a free block that is not one";
                free.push_back(*block);
                used.push_back(interval_of(*block));
                continue;
            }
            const auto subnet = block_of(field(row, "subnet"));
            if (!subnet || subnet->version != 4 || !field(row, "hosts").is_number_unsigned())
                return "a planned subnet without its subnet or count";
            const std::uint64_t hosts = field(row, "hosts");
            const int bits = 32 - subnet->length;
            // The subnet must hold the count, with 2^bits − 2 usable addresses, and the next
            // smaller size must not. For 50 hosts, /26 gives 62 and /27 gives 30, so only /26
            // passes. Two host bits, 2 usable addresses, is the smallest accepted, whatever the
            // count.
            const bool smallest = (std::uint64_t { 1 } << bits) - 2 >= hosts
                && (bits == 2 || (std::uint64_t { 1 } << (bits - 1)) - 2 < hosts);
            if (!smallest || field(row, "usable") != (std::uint64_t { 1 } << bits) - 2)
                return "a planned subnet that is not the smallest for its count";
            if (first_of(*subnet) != subnet->address)
                return "a planned subnet that is not aligned";
            counts.push_back(hosts);
            used.push_back(interval_of(*subnet));
        }
        // The counts are compared as sorted multisets, so the rows may come in any order.
        std::vector<std::uint64_t> asked = request.counts;
        std::sort(asked.begin(), asked.end());
        std::sort(counts.begin(), counts.end());
        if (asked != counts)
            return "a plan that is not for the counts asked";
        // The sorted intervals must lie inside the network and not touch each other. Merging them
        // must then give back the whole network, so no gap is left either.
        std::sort(used.begin(), used.end(), [](Interval128 a, Interval128 b) { return a.first < b.first; });
        for (std::size_t i = 0; i < used.size(); ++i) {
            if (used[i].first < network.first || used[i].last > network.last)
                return "a plan outside its network";
            if (i > 0 && used[i].first <= used[i - 1].last)
                return "a plan whose blocks overlap";
        }
        if (reference::merged128(used) != std::vector<Interval128> { network })
            return "a plan and its free rest that do not fill the network";
        // The free rest must also be written as the fewest blocks.
        return canonical_fault(free);
    }

    // The addresses each family must cover: IPv4 first, then IPv6.
    using ByFamily = std::array<std::vector<Interval128>, 2>;

    constexpr std::size_t family_index(int version)
    {
        return version == 4 ? 0 : 1;
    }

    ByFamily intervals_of(const std::vector<Entry>& entries)
    {
        ByFamily intervals;
        for (const Entry& entry : entries)
            intervals[family_index(entry.block.version)].push_back(interval_of(entry.block));
        return intervals;
    }

    // Rows of blocks under "cidr": IPv4 rows before IPv6 rows, and the rows of each family the fewest blocks
    // that cover exactly what they must.
    Fault blocks_fault(const std::vector<Json>& rows, const ByFamily& expected)
    {
        // Each family's rows are collected apart. Any IPv4 row after an IPv6 row is a fault.
        std::array<std::vector<Cidr>, 2> blocks;
        for (const Json& row : rows) {
            const auto block = block_of(field(row, "cidr"));
            if (!block)
                return "a row that is no CIDR block";
            if (block->version == 4 && !blocks[1].empty())
                return "an IPv4 row after an IPv6 row";
            blocks[family_index(block->version)].push_back(*block);
        }
        for (std::size_t family = 0; family < 2; ++family) {
            std::vector<Interval128> covered;
            for (const Cidr& block : blocks[family])
                covered.push_back(interval_of(block));
            if (reference::merged128(covered) != reference::merged128(expected[family]))
                return std::string(family == 0 ? "IPv4" : "IPv6") + " blocks that cover more or less than they must";
            if (auto fault = canonical_fault(blocks[family]))
                return fault;
        }
        return std::nullopt;
    }

    // A block and where it stood, as text: "10.0.0.0/8 3 stdin", "10.0.0.0/8 1 argument".
    std::string placed_text(const Cidr& block, std::size_t place, bool from_input)
    {
        return canonical_block_text(block) + " " + std::to_string(place) + (from_input ? " stdin" : " argument");
    }

    std::string placed_text(const Entry& entry)
    {
        return placed_text(entry.block, entry.place, entry.from_input);
    }

    // What each overlap row says, as text, so that the rows and the expected answer compare as multisets.
    std::string overlap_key(const std::string& block, const std::string& inside, bool equal)
    {
        return block + " in " + inside + (equal ? " equal" : " inside");
    }

    // The overlaps of the entries the slow way: each entry that another holds strictly, or that an earlier
    // entry equals, with the smallest holder (an earlier equal one first, then the earliest of the smallest).
    std::vector<std::string> brute_force_overlaps(const std::vector<Entry>& entries)
    {
        std::vector<std::string> found;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Cidr& block = entries[i].block;
            std::optional<std::size_t> container;
            // Other entries that do not hold this one are passed over, and so are equal entries
            // that come later. An earlier equal entry is taken at once. Otherwise the longest
            // holder wins, and a tie keeps the earliest.
            for (std::size_t j = 0; j < entries.size(); ++j) {
                const Cidr& other = entries[j].block;
                if (j == i || !holds(other, block) || (other == block && j > i))
                    continue;
                if (other == block) {
                    container = j;
                    break;
                }
                if (!container || other.length > entries[*container].block.length)
                    container = j;
            }
            if (container) {
                const Entry& holder = entries[*container];
                found.push_back(overlap_key(placed_text(entries[i]), placed_text(holder), holder.block == block));
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // Past this many entries the quadratic comparison is skipped. The check of each row on its own
    // still runs.
    constexpr std::size_t brute_force_limit = 64;

    Fault overlaps_fault(const std::vector<Json>& rows, const std::vector<Entry>& entries)
    {
        std::set<std::string> given;
        // Places are matched as text, so a row's block, number and source must name an entry
        // exactly as it was given.
        for (const Entry& entry : entries)
            given.insert(placed_text(entry));
        // Where a place's number counts: a line of standard input, or an argument.
        const auto source_of = [](const Json& source) -> std::optional<bool> {
            if (source == "stdin" || source == "argument")
                return source == "stdin";
            return std::nullopt;
        };
        std::vector<std::string> reported;
        std::optional<Cidr> before;
        for (const Json& row : rows) {
            const auto block = block_of(field(row, "block"));
            const auto inside = block_of(field(row, "inside"));
            const Json& relation = field(row, "relation");
            const auto source = source_of(field(row, "source"));
            const auto inside_source = source_of(field(row, "inside_source"));
            // Every field must be present, with unsigned places, a known relation and a known
            // source. Otherwise nothing else in the row can be checked.
            if (!block || !inside || !field(row, "line").is_number_unsigned()
                || !field(row, "inside_line").is_number_unsigned() || (relation != "inside" && relation != "equal")
                || !source || !inside_source)
                return "an overlap row without its blocks, places, sources or relation";
            if (!holds(*inside, *block))
                return "an overlap inside a block that does not hold it: " + canonical_block_text(*block) + " in "
                    + canonical_block_text(*inside);
            if ((*inside == *block) != (relation == "equal"))
                return "an overlap whose relation is not what its blocks are";
            // Rows must not go backward by (version, address, length). Since 4 sorts before 6,
            // IPv4 rows come first.
            if (before
                && std::tuple(before->version, before->address, before->length)
                    > std::tuple(block->version, block->address, block->length))
                return "overlaps out of order";
            before = block;
            const std::string block_place = placed_text(*block, field(row, "line").get<std::size_t>(), *source);
            const std::string inside_place
                = placed_text(*inside, field(row, "inside_line").get<std::size_t>(), *inside_source);
            if (!given.contains(block_place) || !given.contains(inside_place))
                return "an overlap between blocks not given where it says: " + block_place + " in " + inside_place;
            reported.push_back(overlap_key(block_place, inside_place, relation == "equal"));
        }
        if (entries.size() > brute_force_limit)
            return std::nullopt;
        std::sort(reported.begin(), reported.end());
        const std::vector<std::string> expected = brute_force_overlaps(entries);
        if (reported != expected) {
            // The first position where the two sorted lists part shows one side's key, or an empty
            // text where that list ended.
            const auto [missing, extra]
                = std::mismatch(expected.begin(), expected.end(), reported.begin(), reported.end());
            return "overlaps other than the slow way's: expected \"" + (missing == expected.end() ? "" : *missing)
                + "\", reported \"" + (extra == reported.end() ? "" : *extra) + "\"";
        }
        return std::nullopt;
    }

    // The values each option of ours was given, by its name, read as the program reads its arguments: one
    // dash or two, "=value" or the next argument, Qt's options and their values passed over, nothing after
    // "--".
    std::map<std::string, std::vector<std::string>> options_given(const std::vector<std::string>& arguments)
    {
        std::map<std::string, std::vector<std::string>> given;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            if (argument == "--")
                break;
            // A lone "-" and anything not starting with a dash is an operand, not an option.
            if (argument.size() < 2 || argument[0] != '-')
                continue;
            std::string name = argument.substr(argument.starts_with("--") ? 2 : 1);
            const auto qt = std::find_if(cli::qt_options.begin(), cli::qt_options.end(),
                [&name](const cli::QtOption& option) { return option.name == name; });
            // Qt's options are passed over, with their value argument when they take one, so that
            // value is never read as one of ours.
            if (qt != cli::qt_options.end()) {
                if (qt->takes_value && i + 1 < arguments.size())
                    ++i;
                continue;
            }
            std::optional<std::string> value;
            // "--split=26" and "--split 26" both record "26" under split. An option without a
            // value records an empty text.
            if (const std::size_t equals = name.find('='); equals != std::string::npos) {
                value = name.substr(equals + 1);
                name.resize(equals);
            }
            const auto option = cli::option_named(name);
            if (!option)
                continue;
            // A value option without "=" takes the next argument whatever it looks like, including
            // one starting with a dash.
            if (option->takes_value() && !value && i + 1 < arguments.size())
                value = arguments[++i];
            given[std::string(option->name)].push_back(value.value_or(""));
        }
        return given;
    }

    // Nothing given twice is dropped: a request that ran had each option of a value, --json and --csv once,
    // every block of every --exclude, and every --root of an import.
    Fault repeated_option_fault(const CommandLineRun& run)
    {
        // Refusals returned earlier, so this request ran and its options were accepted. Names come
        // from option_named, so the lookup here finds each of them.
        const auto given = options_given(run.arguments);
        for (const auto& [name, values] : given) {
            const auto option = cli::option_named(name);
            const bool adds_up = name == "exclude" || name == "root";
            if (values.size() > 1 && !adds_up && (option->takes_value() || name == "json" || name == "csv"))
                return "--" + name + " given " + std::to_string(values.size()) + " times and not refused";
        }
        if (const auto* import = std::get_if<cli::request::Import>(&run.request)) {
            const auto roots = given.find("root");
            const std::size_t count = roots == given.end() ? 0 : roots->second.size();
            if (count != import->roots.size())
                return std::to_string(count) + " networks given to --root, " + std::to_string(import->roots.size())
                    + " taken";
        }
        if (const auto* exclude = std::get_if<cli::request::Exclude>(&run.request)) {
            std::size_t items = 0;
            for (const std::string& value : given.at("exclude"))
                items += 1 + static_cast<std::size_t>(std::count(value.begin(), value.end(), ','));
            if (items != exclude->excluded.size())
                return std::to_string(items) + " blocks given to --exclude, " + std::to_string(exclude->excluded.size())
                    + " taken";
        }
        return std::nullopt;
    }

    // The records of RFC 4180 text, CRLF after each, fields quoted where they hold a comma, a quote or a line
    // break; a last record without its CRLF (cut short) is dropped. Nothing where the text is no such thing.
    std::optional<std::vector<std::vector<std::string>>> csv_records(std::string_view text)
    {
        std::vector<std::vector<std::string>> records;
        std::vector<std::string> record;
        std::string field;
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '"') {
                // Inside quotes, a doubled quote is one quote and a single quote closes the field.
                // Text ending inside the quotes returns the records finished so far.
                for (++i;; ++i) {
                    if (i == text.size())
                        return records; // cut short inside a quoted field
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field += text[i];
                }
            } else {
                // An unquoted field runs to a comma, CR, LF or quote. A quote there then fails the
                // separator test below, so a quote is accepted only at a field's start.
                const std::size_t end = text.find_first_of(",\r\n\"", i);
                field.append(text.substr(i, end - i));
                i = end == std::string_view::npos ? text.size() : end;
            }
            if (i == text.size())
                return records; // a record without its CRLF
            // After a field, a comma opens the next field and CRLF closes the record. Anything
            // else, such as a lone LF or text after a closing quote, means the text is not RFC
            // 4180 CSV. For example, `a,"b""c"` then CRLF gives one record {a, b"c}.
            if (text[i] == ',') {
                record.push_back(std::move(field));
                field.clear();
                ++i;
            } else if (text.substr(i, 2) == "\r\n") {
                record.push_back(std::move(field));
                field.clear();
                records.push_back(std::move(record));
                record.clear();
                i += 2;
            } else {
                return std::nullopt;
            }
        }
        return records;
    }

    // Whether a CSV field says a JSON value: null or missing as empty, text as itself, a list or an object as its
    // compact JSON text, read back to compare (the reader here keeps an object's keys sorted, not as written).
    bool csv_field_says(const std::string& text, const Json& value)
    {
        if (value.is_null())
            return text.empty();
        if (value.is_string())
            return text == value.get<std::string>();
        if (value.is_structured()) {
            const Json read = Json::parse(text, nullptr, false);
            // Equal values may still be written with spaces, so the CSV text must also be as long
            // as the compact dump of the value read back from it.
            return !read.is_discarded() && read == value && read.dump().size() == text.size();
        }
        // Numbers and booleans must be written as their JSON text, such as "26" or "true".
        return text == value.dump();
    }

    // The CSV says what the JSON of the same request says: one heading with every key of the rows once, a
    // record a row, each field the row's value.
    Fault csv_fault(const CommandLineRun& run, const std::vector<Json>& rows)
    {
        const auto records = csv_records(run.out);
        if (!records)
            return "CSV that is not RFC 4180's";
        // Output cut before the heading's CRLF leaves nothing to judge.
        if (records->empty())
            return run.out_cut_short ? std::nullopt : std::optional<std::string>("CSV without its heading");
        const std::vector<std::string>& heading = records->front();
        if (std::set<std::string>(heading.begin(), heading.end()).size() != heading.size())
            return "a CSV heading that repeats a key";
        for (const Json& row : rows) {
            for (const auto& [key, value] : row.items()) {
                if (std::find(heading.begin(), heading.end(), key) == heading.end())
                    return "a JSON key that the CSV heading lacks: " + key;
            }
        }
        const std::size_t count = records->size() - 1;
        // The record count is held to the row count only when neither run was cut short.
        if (!run.out_cut_short && !run.json_cut_short && count != rows.size())
            return std::to_string(count) + " CSV records for " + std::to_string(rows.size()) + " JSON rows";
        for (std::size_t i = 0; i < std::min(count, rows.size()); ++i) {
            const std::vector<std::string>& record = (*records)[i + 1];
            if (record.size() != heading.size())
                return "a CSV record of " + std::to_string(record.size()) + " fields under a heading of "
                    + std::to_string(heading.size());
            for (std::size_t k = 0; k < heading.size(); ++k) {
                // A heading key that a row lacks reads as null, so its field must be empty.
                if (!csv_field_says(record[k], field(rows[i], heading[k].c_str())))
                    return "CSV record " + std::to_string(i + 1) + " says \"" + record[k] + "\" for " + heading[k]
                        + ", JSON " + field(rows[i], heading[k].c_str()).dump();
            }
        }
        return std::nullopt;
    }

}

cli::Format format_of(const cli::Request& request)
{
    return std::visit(
        [](const auto& mode) {
            // Modes without a format field print text.
            if constexpr (requires { mode.format; })
                return mode.format;
            else
                return cli::Format::text;
        },
        request);
}

std::optional<std::string> first_violation(const CommandLineRun& run)
{
    const auto* refusal = std::get_if<cli::request::Refusal>(&run.request);
    // Checks the status first: 2 exactly for a refused command line, whose single reason line must
    // be all the run wrote.
    if (run.status < 0 || run.status > 2)
        return "a status other than 0, 1 and 2";
    if ((refusal != nullptr) != (run.status == 2))
        return "status 2 other than for a refused command line";
    if (refusal != nullptr) {
        // The refusal line must itself hold no line feed, so the errors are that one line.
        if (!run.out.empty() || run.errors != refusal->line + "\n" || count_of(run.errors, "\n") != 1)
            return "a refusal that is not one line on standard error alone";
        return std::nullopt;
    }
    if (auto fault = repeated_option_fault(run))
        return fault;
    // A plan file (--plan, --import) is answered whole or refused in one line with status 1, nothing printed:
    // whether it reads is the plan fuzzer's to judge.
    if (std::holds_alternative<cli::request::Plan>(run.request)
        || std::holds_alternative<cli::request::Import>(run.request)) {
        // Once the output was cut, nothing more is judged for a plan file.
        if (run.out_cut_short)
            return std::nullopt;
        const bool refused = !run.errors.empty();
        if (refused != (run.status == 1))
            return "a plan file refused without status 1, or status 1 without its reason";
        if (refused && (count_of(run.errors, "\n") != 1 || !run.errors.ends_with('\n') || !run.out.empty()))
            return "a refused plan file with more than its one line";
        return std::nullopt;
    }
    const auto* print = std::get_if<cli::request::Print>(&run.request);
    const auto* split = std::get_if<cli::request::Split>(&run.request);
    const auto* hosts = std::get_if<cli::request::Hosts>(&run.request);
    const auto* range = std::get_if<cli::request::Range>(&run.request);
    const auto* aggregate = std::get_if<cli::request::Aggregate>(&run.request);
    const auto* overlaps = std::get_if<cli::request::Overlaps>(&run.request);
    const auto* exclude = std::get_if<cli::request::Exclude>(&run.request);

    const cli::Format format = format_of(run.request);
    // A CSV run is judged by the JSON of the same request, which the CSV must say field by field.
    const std::string_view answers = format == cli::Format::csv ? run.json_out.value_or("") : run.out;
    // Status 1 is explained by a reported line, a host plan that does not fit, or a found overlap.
    // These texts are how the run's errors show the first two.
    const bool lines_reported = count_of(run.errors, " 行: ") > 0;
    const bool no_room = count_of(run.errors, "中放不下主机数") > 0;
    // Overlaps print nothing but a CSV heading when they find none.
    const bool overlaps_found = overlaps != nullptr && !answers.empty();
    const auto reads_input = [](const std::vector<cli::Operand>& operands) {
        return std::any_of(
            operands.begin(), operands.end(), [](const cli::Operand& operand) { return !operand.block; });
    };
    // A read error counts only for a mode whose operands read standard input. Otherwise the input
    // is never read and the error cannot happen.
    const bool read_failed = run.read_fails
        && ((print != nullptr && reads_input(print->operands))
            || (aggregate != nullptr && reads_input(aggregate->operands))
            || (overlaps != nullptr && reads_input(overlaps->operands))
            || (exclude != nullptr && reads_input(exclude->operands)));
    constexpr std::string_view read_error_line = "kestrin: 无法读取标准输入: Input/output error";
    const std::vector<std::string_view> error_lines = complete_lines(run.errors);
    // The read-error line must appear exactly once and come last exactly when the read failed.
    if (read_failed != (!error_lines.empty() && error_lines.back() == read_error_line)
        || std::count(error_lines.begin(), error_lines.end(), read_error_line) > 1)
        return read_failed ? "a read error not reported in its one line, last" : "a read error reported where none was";
    if (read_failed && run.status != 1)
        return "a read error without status 1";
    // Modes other than print write nothing after a read error.
    if (read_failed && print == nullptr)
        return run.out.empty() ? std::nullopt
                               : std::optional<std::string>("a list mode that printed after a read error");
    // The sink refused once the reader went away, and that must end the run with status 1.
    if (run.out_cut_short && run.status != 1)
        return "output cut short without status 1";
    if (!run.out_cut_short && !read_failed && (run.status == 1) != (lines_reported || no_room || overlaps_found))
        return "status 1 without a reported line, plan or overlap, or one of those with status 0";

    // At most one of the four mode pointers is set, so at most one read_entries call fills
    // `entries`.
    std::vector<Entry> entries;
    Fault entries_fault;
    if (print != nullptr)
        entries_fault = read_entries(run, print->operands, print_lines, entries);
    if (aggregate != nullptr)
        entries_fault = read_entries(run, aggregate->operands, aggregate_lines, entries);
    if (overlaps != nullptr)
        entries_fault = read_entries(run, overlaps->operands, overlaps_lines, entries);
    if (exclude != nullptr)
        entries_fault = read_entries(run, exclude->operands, exclude_lines, entries);
    if (entries_fault)
        return entries_fault;
    // Whether any overlap was found is compared before the format test, so text runs are held to
    // the slow way too.
    if (overlaps != nullptr && entries.size() <= brute_force_limit
        && overlaps_found != !brute_force_overlaps(entries).empty())
        return overlaps_found ? "overlaps reported where the slow way finds none"
                              : "overlaps the slow way finds unreported";

    if (format == cli::Format::text)
        return std::nullopt;

    std::vector<Json> rows;
    // Every complete line must be one JSON object whose addresses are written in their one form.
    for (const std::string_view line : complete_lines(answers)) {
        Json row = Json::parse(line, nullptr, false);
        if (row.is_discarded() || !row.is_object())
            return "a JSON line that is no object";
        if (auto fault = row_text_fault(row))
            return fault;
        rows.push_back(std::move(row));
    }
    // A host plan that does not fit prints nothing, not even its heading.
    if (format == cli::Format::csv && !(no_room && run.out.empty())) {
        if (auto fault = csv_fault(run, rows))
            return fault;
    }
    // CSV rows come from the JSON run, so that run's cut decides how many rows may be missing.
    const bool cut_short = format == cli::Format::csv ? run.json_cut_short : run.out_cut_short;
    if (print != nullptr)
        return print_fault(rows, entries, cut_short);
    // Print and split judge the rows that did come out. The checks below need the whole output.
    if (split != nullptr)
        return split_fault(*split, rows, cut_short);
    // Only the rows that came out whole can be judged when the reader went away.
    if (cut_short)
        return std::nullopt;
    if (hosts != nullptr) {
        if (no_room)
            return run.out.empty() ? std::nullopt : std::optional<std::string>("a failed plan that printed");
        return hosts_fault(*hosts, rows);
    }
    if (range != nullptr) {
        // The span's type gives its family, and the rows must cover exactly the span's one
        // interval in that family.
        return std::visit(
            [&rows](auto span) {
                ByFamily expected;
                expected[family_index(decltype(span)::family::version)].push_back({ span.first, span.last });
                return blocks_fault(rows, expected);
            },
            range->span);
    }
    if (aggregate != nullptr)
        return blocks_fault(rows, intervals_of(entries));
    if (overlaps != nullptr)
        return overlaps_fault(rows, entries);
    // Every other mode has returned, so the request is an exclude. Its rows must cover the given
    // networks minus the excluded blocks, family by family.
    std::vector<Entry> excluded;
    for (const cidr::AnyBlock& block : exclude->excluded)
        excluded.push_back({ cidr_of(block), {}, 0 });
    const ByFamily networks = intervals_of(entries);
    const ByFamily removed = intervals_of(excluded);
    return blocks_fault(
        rows, { reference::less128(networks[0], removed[0]), reference::less128(networks[1], removed[1]) });
}

} // namespace kestrin::fuzz

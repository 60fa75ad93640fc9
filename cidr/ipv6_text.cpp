#include "cidr/ipv6_text.h"

#include "cidr/block_text.h"

#include <array>

namespace kestrin::cidr {

namespace {

    constexpr std::string_view hex_digits = "0123456789abcdef";

    int hex_value(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // The four octets of a dotted IPv4 address, each 0..255 without leading zeros.
    std::optional<std::uint32_t> dotted_tail(std::string_view text)
    {
        std::uint32_t address = 0;
        for (int octet = 0; octet < 4; ++octet) {
            if (octet > 0) {
                if (text.empty() || text.front() != '.')
                    return std::nullopt;
                text.remove_prefix(1);
            }
            std::size_t digits = 0;
            std::uint32_t value = 0;
            while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 3) {
                value = value * 10 + static_cast<std::uint32_t>(text[digits] - '0');
                ++digits;
            }
            if (digits == 0 || value > 255 || (digits > 1 && text.front() == '0'))
                return std::nullopt;
            text.remove_prefix(digits);
            address = address << 8 | value;
        }
        return text.empty() ? std::optional(address) : std::nullopt;
    }

    // The 16-bit groups of one side of "::", in order; a dotted tail counts as two groups and may end
    // only the last side.
    struct Groups {
        std::array<std::uint16_t, 8> values {};
        int count { 0 };
    };

    Reading<Groups> groups_of(std::string_view text, bool may_end_dotted)
    {
        Groups groups;
        if (text.empty())
            return groups;
        // A bad group with a dot in it is a dotted tail out of place; the dot is looked for only then, and in
        // the last group, so that a plain address pays for no search (bench/cli: a million a second).
        const auto bad_group = [](std::string_view group) {
            return group.find('.') != std::string_view::npos ? BlockFault::ipv6_dotted_tail : BlockFault::ipv6_group;
        };
        for (;;) {
            const std::size_t colon = text.find(':');
            const std::string_view group = text.substr(0, colon);
            if (colon == std::string_view::npos && may_end_dotted && group.find('.') != std::string_view::npos) {
                const auto tail = dotted_tail(group);
                if (!tail)
                    return BlockFault::ipv6_dotted_tail;
                if (groups.count > 6)
                    return BlockFault::ipv6_group_count;
                groups.values[static_cast<std::size_t>(groups.count++)] = static_cast<std::uint16_t>(*tail >> 16);
                groups.values[static_cast<std::size_t>(groups.count++)] = static_cast<std::uint16_t>(*tail & 0xFFFF);
                return groups;
            }
            if (group.empty() || group.size() > 4)
                return bad_group(group);
            if (groups.count == 8)
                return BlockFault::ipv6_group_count;
            unsigned value = 0;
            for (const char c : group) {
                const int digit = hex_value(c);
                if (digit < 0)
                    return bad_group(group);
                value = value << 4 | static_cast<unsigned>(digit);
            }
            groups.values[static_cast<std::size_t>(groups.count++)] = static_cast<std::uint16_t>(value);
            if (colon == std::string_view::npos)
                return groups;
            text.remove_prefix(colon + 1);
        }
    }

    // The eight groups, first to last.
    std::array<unsigned, 8> groups_in(uint128 address)
    {
        const auto high = static_cast<std::uint64_t>(address >> 64);
        const auto low = static_cast<std::uint64_t>(address);
        std::array<unsigned, 8> groups {};
        for (int i = 0; i < 4; ++i) {
            groups[static_cast<std::size_t>(i)] = static_cast<unsigned>(high >> (48 - 16 * i)) & 0xFFFF;
            groups[static_cast<std::size_t>(4 + i)] = static_cast<unsigned>(low >> (48 - 16 * i)) & 0xFFFF;
        }
        return groups;
    }

    // A group's digits without leading zeros, into `text` at `size`, a byte at a time from a table of pairs.
    constexpr auto hex_pairs = [] {
        std::array<std::array<char, 2>, 256> pairs {};
        for (std::size_t byte = 0; byte < 256; ++byte)
            pairs[byte] = { hex_digits[byte >> 4], hex_digits[byte & 0xF] };
        return pairs;
    }();

    void put_group(char* text, std::size_t& size, unsigned group)
    {
        const unsigned high = group >> 8;
        const unsigned low = group & 0xFF;
        if (high != 0) {
            if (high >= 0x10)
                text[size++] = hex_pairs[high][0];
            text[size++] = hex_pairs[high][1];
            text[size++] = hex_pairs[low][0];
        } else if (low >= 0x10) {
            text[size++] = hex_pairs[low][0];
        }
        text[size++] = hex_pairs[low][1];
    }

    // For each set of zero groups (bit i for group i), the longest run of two or more of them, the first of
    // equal runs: its start, and its length, 0 where there is none.
    struct ZeroRun {
        std::int8_t start;
        std::int8_t length;
    };

    constexpr auto zero_runs = [] {
        std::array<ZeroRun, 256> runs {};
        for (unsigned zeros = 0; zeros < 256; ++zeros) {
            runs[zeros] = { -1, 0 };
            for (int i = 0; i < 8;) {
                int end = i;
                while (end < 8 && (zeros >> end & 1) != 0)
                    ++end;
                if (end - i >= 2 && end - i > runs[zeros].length)
                    runs[zeros] = { static_cast<std::int8_t>(i), static_cast<std::int8_t>(end - i) };
                i = end == i ? i + 1 : end;
            }
        }
        return runs;
    }();

}

Reading<uint128> read_ipv6(std::string_view text)
{
    const std::size_t gap = text.find("::");
    const bool has_gap = gap != std::string_view::npos;
    const std::string_view rest = has_gap ? text.substr(gap + 2) : std::string_view {};
    if (rest.find("::") != std::string_view::npos)
        return BlockFault::ipv6_second_gap;
    const Reading<Groups> before = groups_of(text.substr(0, gap), !has_gap);
    if (const auto* fault = std::get_if<BlockFault>(&before))
        return *fault;
    const Reading<Groups> after = groups_of(rest, true);
    if (const auto* fault = std::get_if<BlockFault>(&after))
        return *fault;
    const Groups& first = std::get<Groups>(before);
    const Groups& last = std::get<Groups>(after);
    // Without "::" the groups are all eight; with it, it stands for at least one zero group.
    if (has_gap ? first.count + last.count > 7 : first.count != 8)
        return BlockFault::ipv6_group_count;
    uint128 address = 0;
    for (int i = 0; i < first.count; ++i)
        address = address << 16 | first.values[static_cast<std::size_t>(i)];
    // The groups "::" stands for; none shifted for all eight, a shift a 128-bit word cannot take.
    if (const int zero_groups = 8 - first.count - last.count; zero_groups < 8)
        address <<= 16 * zero_groups;
    for (int i = 0; i < last.count; ++i)
        address = address << 16 | last.values[static_cast<std::size_t>(i)];
    return address;
}

void append_ipv6(std::string& out, uint128 address)
{
    if (is_ipv4_mapped(address)) {
        out += "::ffff:";
        append_dotted(out, static_cast<std::uint32_t>(address));
        return;
    }
    const std::array<unsigned, 8> groups = groups_in(address);
    unsigned zeros = 0;
    for (std::size_t i = 0; i < groups.size(); ++i)
        zeros |= (groups[i] == 0 ? 1u : 0u) << i;
    const ZeroRun run = zero_runs[zeros];
    const int run_start = run.start;
    const int run_length = run.length;
    // Written into a buffer and appended once: the command line writes several addresses a line, millions
    // of lines (bench/cli).
    char text[40];
    std::size_t size = 0;
    for (int i = 0; i < 8; ++i) {
        if (i == run_start) {
            text[size++] = ':';
            text[size++] = ':';
            i += run_length - 1;
            continue;
        }
        if (i > 0 && i != run_start + run_length)
            text[size++] = ':';
        put_group(text, size, groups[static_cast<std::size_t>(i)]);
    }
    out.append(text, size);
}

void append_ipv6_full(std::string& out, uint128 address)
{
    char text[39];
    std::size_t size = 0;
    for (const unsigned group : groups_in(address)) {
        if (size > 0)
            text[size++] = ':';
        const auto& high = hex_pairs[group >> 8];
        const auto& low = hex_pairs[group & 0xFF];
        text[size++] = high[0];
        text[size++] = high[1];
        text[size++] = low[0];
        text[size++] = low[1];
    }
    out.append(text, size);
}

std::string ipv6_text(uint128 address)
{
    std::string text;
    append_ipv6(text, address);
    return text;
}

} // namespace kestrin::cidr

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
    // only the last side. Nothing when a group is malformed.
    struct Groups {
        std::array<std::uint16_t, 8> values {};
        int count { 0 };
    };

    std::optional<Groups> groups_of(std::string_view text, bool may_end_dotted)
    {
        Groups groups;
        if (text.empty())
            return groups;
        for (;;) {
            const std::size_t colon = text.find(':');
            const std::string_view group = text.substr(0, colon);
            if (colon == std::string_view::npos && may_end_dotted && group.find('.') != std::string_view::npos) {
                const auto tail = dotted_tail(group);
                if (!tail || groups.count > 6)
                    return std::nullopt;
                groups.values[static_cast<std::size_t>(groups.count++)] = static_cast<std::uint16_t>(*tail >> 16);
                groups.values[static_cast<std::size_t>(groups.count++)] = static_cast<std::uint16_t>(*tail & 0xFFFF);
                return groups;
            }
            if (group.empty() || group.size() > 4 || groups.count == 8)
                return std::nullopt;
            unsigned value = 0;
            for (const char c : group) {
                const int digit = hex_value(c);
                if (digit < 0)
                    return std::nullopt;
                value = value << 4 | static_cast<unsigned>(digit);
            }
            groups.values[static_cast<std::size_t>(groups.count++)] = static_cast<std::uint16_t>(value);
            if (colon == std::string_view::npos)
                return groups;
            text.remove_prefix(colon + 1);
        }
    }

    void append_group(std::string& out, unsigned group)
    {
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (group >> shift) & 0xF;
            if (digit != 0 || started || shift == 0) {
                out += hex_digits[digit];
                started = true;
            }
        }
    }

    unsigned group_at(uint128 address, int index)
    {
        return static_cast<unsigned>(address >> (112 - 16 * index)) & 0xFFFF;
    }

}

std::optional<uint128> read_ipv6(std::string_view text)
{
    const std::size_t gap = text.find("::");
    std::optional<Groups> before;
    std::optional<Groups> after;
    if (gap == std::string_view::npos) {
        before = groups_of(text, true);
        if (!before || before->count != 8)
            return std::nullopt;
        after = Groups {};
    } else {
        const std::string_view rest = text.substr(gap + 2);
        if (rest.find("::") != std::string_view::npos)
            return std::nullopt;
        before = groups_of(text.substr(0, gap), false);
        after = groups_of(rest, true);
        // "::" stands for at least one zero group.
        if (!before || !after || before->count + after->count > 7)
            return std::nullopt;
    }
    uint128 address = 0;
    for (int i = 0; i < before->count; ++i)
        address = address << 16 | before->values[static_cast<std::size_t>(i)];
    address <<= 16 * (8 - before->count - after->count);
    for (int i = 0; i < after->count; ++i)
        address = address << 16 | after->values[static_cast<std::size_t>(i)];
    return address;
}

void append_ipv6(std::string& out, uint128 address)
{
    if (is_ipv4_mapped(address)) {
        out += "::ffff:";
        append_dotted(out, static_cast<std::uint32_t>(address));
        return;
    }
    // The longest run of two or more zero groups, the first of equal runs.
    int run_start = -1;
    int run_length = 1;
    for (int i = 0; i < 8;) {
        if (group_at(address, i) != 0) {
            ++i;
            continue;
        }
        int end = i;
        while (end < 8 && group_at(address, end) == 0)
            ++end;
        if (end - i > run_length) {
            run_start = i;
            run_length = end - i;
        }
        i = end;
    }
    for (int i = 0; i < 8; ++i) {
        if (i == run_start) {
            out += "::";
            i += run_length - 1;
            continue;
        }
        if (i > 0 && i != run_start + run_length)
            out += ':';
        append_group(out, group_at(address, i));
    }
}

void append_ipv6_full(std::string& out, uint128 address)
{
    for (int i = 0; i < 8; ++i) {
        if (i > 0)
            out += ':';
        const unsigned group = group_at(address, i);
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex_digits[(group >> shift) & 0xF];
    }
}

std::string ipv6_text(uint128 address)
{
    std::string text;
    append_ipv6(text, address);
    return text;
}

} // namespace kestrin::cidr

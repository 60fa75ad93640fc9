// Plain 128-bit arithmetic and IPv6 text forms that IPv6 answers are checked against: masks, host ranges,
// decimal and hexadecimal forms, the full and the RFC 5952 forms, a reader of the RFC 4291 forms, and
// interval arithmetic over 128-bit words. Deliberately naive and written from the RFCs alone: it shares no
// code with cidr/, so a fault there cannot hide here.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::reference {

__extension__ typedef unsigned __int128 Word128;

inline constexpr Word128 all_ones128 = ~Word128 { 0 };

// Length 0 or less gives no mask bits at all.
[[nodiscard]] constexpr Word128 mask128_of(int length)
{
    return length <= 0 ? Word128 { 0 } : all_ones128 << (128 - length);
}

[[nodiscard]] constexpr Word128 subnet128_of(Word128 address, int length)
{
    return address & mask128_of(length);
}

[[nodiscard]] constexpr Word128 last128_of(Word128 address, int length)
{
    return address | ~mask128_of(length);
}

// A /128 is the address alone and both addresses of a /127 are hosts (RFC 6164); a shorter prefix leaves
// out its first address, the Subnet-Router anycast address, and has no broadcast address to leave out.
struct HostRange128 {
    Word128 first;
    Word128 last;
};

[[nodiscard]] constexpr HostRange128 host_range128(Word128 address, int length)
{
    if (length >= 128)
        return { address, address };
    if (length == 127)
        return { subnet128_of(address, length), last128_of(address, length) };
    return { subnet128_of(address, length) + 1, last128_of(address, length) };
}

[[nodiscard]] constexpr unsigned group_of(Word128 address, int index)
{
    return static_cast<unsigned>(address >> (112 - 16 * index)) & 0xFFFF;
}

[[nodiscard]] inline std::string decimal_of(Word128 value)
{
    std::string digits;
    do {
        digits += static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    return { digits.rbegin(), digits.rend() };
}

// 2^exponent in decimal by doubling a string of digits, so that 2^128 needs no wider word.
[[nodiscard]] inline std::string power_of_two_decimal(int exponent)
{
    std::string reversed = "1";
    for (int i = 0; i < exponent; ++i) {
        int carry = 0;
        for (char& digit : reversed) {
            const int doubled = 2 * (digit - '0') + carry;
            digit = static_cast<char>('0' + doubled % 10);
            carry = doubled / 10;
        }
        if (carry != 0)
            reversed += '1';
    }
    return { reversed.rbegin(), reversed.rend() };
}

// "0x" and 32 upper-case digits.
[[nodiscard]] inline std::string hex128_of(Word128 value)
{
    std::string text = "0x";
    for (int shift = 124; shift >= 0; shift -= 4)
        text += "0123456789ABCDEF"[static_cast<unsigned>(value >> shift) & 0xF];
    return text;
}

[[nodiscard]] inline std::string group_text(unsigned group, bool leading_zeros)
{
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const unsigned digit = (group >> shift) & 0xF;
        if (leading_zeros || digit != 0 || !text.empty() || shift == 0)
            text += "0123456789abcdef"[digit];
    }
    return text;
}

// "2001:0db8:0000:0000:0000:0000:0000:0001".
[[nodiscard]] inline std::string full_text(Word128 address)
{
    std::string text;
    for (int i = 0; i < 8; ++i)
        text.append(i > 0 ? ":" : "").append(group_text(group_of(address, i), true));
    return text;
}

// RFC 5952 section 4: lower case, no leading zeros, the longest run of two or more zero groups as "::" (the
// first of equal runs), and (section 5) a dotted tail for an IPv4-mapped address, ::ffff:0:0/96.
[[nodiscard]] inline std::string rfc5952_text(Word128 address)
{
    if (address >> 32 == 0xFFFF) {
        std::string text = "::ffff:";
        for (int shift = 24; shift >= 0; shift -= 8)
            text.append(shift < 24 ? "." : "").append(std::to_string(static_cast<unsigned>(address >> shift) & 0xFF));
        return text;
    }
    int best_start = 0;
    int best_length = 0;
    for (int start = 0; start < 8; ++start) {
        int length = 0;
        while (start + length < 8 && group_of(address, start + length) == 0)
            ++length;
        if (length > best_length) {
            best_start = start;
            best_length = length;
        }
    }
    if (best_length < 2)
        best_length = 0;
    std::string text;
    for (int i = 0; i < 8; ++i) {
        if (best_length > 0 && i == best_start) {
            text += "::";
            i += best_length - 1;
            continue;
        }
        if (!text.empty() && !text.ends_with(':'))
            text += ':';
        text += group_text(group_of(address, i), false);
    }
    return text;
}

// An address in any form of RFC 4291 section 2.2: one to four hexadecimal digits a group in either case,
// "::" at most once for one or more zero groups, and a dotted IPv4 tail (decimal octets without leading
// zeros) in place of the last two groups. Nothing else: no zone, no prefix length, no white space.
[[nodiscard]] inline std::optional<Word128> read_rfc4291(std::string_view text)
{
    // The groups of one side of "::", the dotted tail counted as two where `tail` allows one.
    const auto groups_of = [](std::string_view side, bool tail) -> std::optional<std::vector<unsigned>> {
        std::vector<unsigned> groups;
        if (side.empty())
            return groups;
        for (;;) {
            const std::size_t colon = side.find(':');
            const std::string_view piece = side.substr(0, colon);
            if (colon == std::string_view::npos && tail && piece.find('.') != std::string_view::npos) {
                unsigned value = 0;
                std::string_view rest = piece;
                for (int octet = 0; octet < 4; ++octet) {
                    const std::size_t dot = rest.find('.');
                    if ((octet < 3) == (dot == std::string_view::npos))
                        return std::nullopt;
                    const std::string_view digits = rest.substr(0, dot);
                    if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')
                        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                        return std::nullopt;
                    const unsigned number = static_cast<unsigned>(std::stoul(std::string(digits)));
                    if (number > 255)
                        return std::nullopt;
                    value = value << 8 | number;
                    rest.remove_prefix(dot == std::string_view::npos ? rest.size() : dot + 1);
                }
                groups.push_back(value >> 16);
                groups.push_back(value & 0xFFFF);
                return groups;
            }
            if (piece.empty() || piece.size() > 4)
                return std::nullopt;
            unsigned value = 0;
            for (const char c : piece) {
                const char lower = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
                const std::size_t digit = std::string_view("0123456789abcdef").find(lower);
                if (digit == std::string_view::npos)
                    return std::nullopt;
                value = value * 16 + static_cast<unsigned>(digit);
            }
            groups.push_back(value);
            if (colon == std::string_view::npos)
                return groups;
            side.remove_prefix(colon + 1);
        }
    };
    std::array<unsigned, 8> groups {};
    const std::size_t gap = text.find("::");
    if (gap == std::string_view::npos) {
        const auto all = groups_of(text, true);
        if (!all || all->size() != 8)
            return std::nullopt;
        std::copy(all->begin(), all->end(), groups.begin());
    } else {
        const auto before = groups_of(text.substr(0, gap), false);
        const auto after = groups_of(text.substr(gap + 2), true);
        if (!before || !after || before->size() + after->size() > 7)
            return std::nullopt;
        std::copy(before->begin(), before->end(), groups.begin());
        std::copy(after->begin(), after->end(), groups.end() - static_cast<std::ptrdiff_t>(after->size()));
    }
    Word128 address = 0;
    for (const unsigned group : groups)
        address = address << 16 | group;
    return address;
}

// A first and a last address, both included.
struct Interval128 {
    Word128 first;
    Word128 last;

    friend bool operator==(const Interval128&, const Interval128&) = default;
};

// The union of intervals as disjoint ones in order, those that overlap or touch merged: the plain way, with
// the end of the space, which has no successor, in mind.
[[nodiscard]] inline std::vector<Interval128> merged128(std::vector<Interval128> intervals)
{
    std::sort(intervals.begin(), intervals.end(), [](Interval128 a, Interval128 b) { return a.first < b.first; });
    std::vector<Interval128> result;
    for (const Interval128& interval : intervals) {
        if (!result.empty() && (result.back().last == all_ones128 || interval.first <= result.back().last + 1))
            result.back().last = std::max(result.back().last, interval.last);
        else
            result.push_back(interval);
    }
    return result;
}

// The addresses of `kept` that are not in `removed`, as disjoint intervals in order.
[[nodiscard]] inline std::vector<Interval128> less128(std::vector<Interval128> kept, std::vector<Interval128> removed)
{
    kept = merged128(std::move(kept));
    removed = merged128(std::move(removed));
    std::vector<Interval128> result;
    std::size_t next = 0;
    for (const Interval128& interval : kept) {
        while (next < removed.size() && removed[next].last < interval.first)
            ++next;
        Word128 start = interval.first;
        bool rest = true;
        for (std::size_t i = next; i < removed.size() && removed[i].first <= interval.last; ++i) {
            if (removed[i].first > start)
                result.push_back({ start, removed[i].first - 1 });
            if (removed[i].last >= interval.last) {
                rest = false;
                break;
            }
            start = removed[i].last + 1;
        }
        if (rest)
            result.push_back({ start, interval.last });
    }
    return result;
}

} // namespace kestrin::reference

// Plain 32-bit arithmetic and text forms that the window's results are checked against. Deliberately
// naive: it shares no code with cidr/ or window/, so a fault there cannot hide here.
#pragma once

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::reference {

[[nodiscard]] constexpr std::uint32_t octet_of(std::uint32_t address, int index)
{
    return (address >> (24 - 8 * index)) & 0xFF;
}

// Length 0 or less gives no mask bits at all.
[[nodiscard]] constexpr std::uint32_t mask_of(int length)
{
    return length <= 0 ? 0u : ~std::uint32_t { 0 } << (32 - length);
}

[[nodiscard]] constexpr std::uint32_t subnet_of(std::uint32_t address, int length)
{
    return address & mask_of(length);
}

[[nodiscard]] constexpr std::uint32_t broadcast_of(std::uint32_t address, int length)
{
    return subnet_of(address, length) | ~mask_of(length);
}

// The window's host range: a /32 is the address alone, a /31 runs from its subnet to its broadcast
// address, any shorter mask leaves both of those out.
struct HostRange {
    std::uint32_t first;
    std::uint32_t last;
};

[[nodiscard]] constexpr HostRange host_range(std::uint32_t address, int length)
{
    if (length >= 32)
        return { address, address };
    if (length == 31)
        return { subnet_of(address, length), broadcast_of(address, length) };
    return { subnet_of(address, length) + 1, broadcast_of(address, length) - 1 };
}

// The class number that decides the natural mask length: 1 below 127, 2 below 192, 3 above.
[[nodiscard]] constexpr int class_number_of(std::uint32_t first_octet)
{
    return first_octet < 127 ? 1 : first_octet < 192 ? 2 : 3;
}

// "10.20.30.40", as typed and as the report and the command line print it.
[[nodiscard]] inline std::string dotted(std::uint32_t address)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.append(i > 0 ? "." : "").append(std::to_string(octet_of(address, i)));
    return out;
}

// " 10. 20. 30. 40": the window's labels, each number with its leading blank.
[[nodiscard]] inline std::string window_dotted(std::uint32_t address)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.append(i > 0 ? ". " : " ").append(std::to_string(octet_of(address, i)));
    return out;
}

// The window's host range text, " 10. 20. 30. 1 到  10. 20. 30. 62".
[[nodiscard]] inline std::string window_host_range(std::uint32_t address, int length)
{
    const HostRange range = host_range(address, length);
    return window_dotted(range.first) + " 到 " + window_dotted(range.last);
}

[[nodiscard]] inline std::string octet_bits(std::uint32_t octet)
{
    return std::bitset<8>(octet).to_string();
}

// The value of eight binary digits, as a bits box shows them.
[[nodiscard]] inline std::uint32_t octet_from_bits(std::string_view bits)
{
    return static_cast<std::uint32_t>(std::bitset<8>(std::string(bits)).to_ulong());
}

// A first and a last address, 64 bits wide so that the end of the space has a successor.
struct Interval {
    std::uint64_t first;
    std::uint64_t last;

    friend bool operator==(const Interval&, const Interval&) = default;
};

// The union of intervals as disjoint ones in order, those that overlap or touch merged: the plain way.
[[nodiscard]] inline std::vector<Interval> merged(std::vector<Interval> intervals)
{
    std::sort(intervals.begin(), intervals.end(), [](Interval a, Interval b) { return a.first < b.first; });
    std::vector<Interval> result;
    for (const Interval& interval : intervals) {
        if (!result.empty() && interval.first <= result.back().last + 1)
            result.back().last = std::max(result.back().last, interval.last);
        else
            result.push_back(interval);
    }
    return result;
}

} // namespace kestrin::reference

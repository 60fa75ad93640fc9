// An exact count of addresses, from 0 to 2^128: the addresses of ::/0 do not fit a 128-bit word, and a plan's
// sums (allocated, free, usable) reach them. Adds, subtracts, compares and writes itself in decimal; the
// layers above choose between a JSON number (IPv4) and a decimal string (IPv6).
#pragma once

#include "cidr/family.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrin::plan {

class AddressCount {
public:
    constexpr AddressCount() = default;
    constexpr explicit AddressCount(cidr::uint128 value)
        : low_ { value }
    {
    }

    // 2^exponent, 0 <= exponent <= 128: the addresses of a block with that many host bits. Throws
    // std::invalid_argument outside that range.
    [[nodiscard]] static AddressCount power_of_two(int exponent);

    // Whether the count is below 2^128, so that word() holds it.
    [[nodiscard]] constexpr bool fits_word() const { return !whole_space_; }
    // The count as a 128-bit word; throws std::overflow_error for 2^128.
    [[nodiscard]] cidr::uint128 word() const;
    // The count where it fits 64 bits, as every IPv4 count does.
    [[nodiscard]] std::optional<std::uint64_t> small() const;

    // Throw std::overflow_error past 2^128 or below 0: a plan's counts never go there.
    friend AddressCount operator+(AddressCount a, AddressCount b);
    friend AddressCount operator-(AddressCount a, AddressCount b);
    AddressCount& operator+=(AddressCount other) { return *this = *this + other; }
    AddressCount& operator-=(AddressCount other) { return *this = *this - other; }

    friend constexpr bool operator==(const AddressCount&, const AddressCount&) = default;
    friend constexpr std::strong_ordering operator<=>(const AddressCount& a, const AddressCount& b)
    {
        if (a.whole_space_ != b.whole_space_)
            return a.whole_space_ ? std::strong_ordering::greater : std::strong_ordering::less;
        return a.low_ == b.low_ ? std::strong_ordering::equal
                                : (a.low_ < b.low_ ? std::strong_ordering::less : std::strong_ordering::greater);
    }

    // Every digit, as `--print` writes an IPv6 count.
    void append_decimal(std::string& out) const;
    [[nodiscard]] std::string text() const;

private:
    cidr::uint128 low_ { 0 };
    bool whole_space_ { false }; // the count is 2^128 and low_ is 0
};

} // namespace kestrin::plan

/*
 * Keeps a count from 0 to 2^128 as a 128-bit low word plus a flag meaning exactly 2^128, in which
 * case the low word is 0. Addition and subtraction work on the low words modulo 2^128, then use
 * the carry and the two flags either to set the flag or to throw when the result leaves the range.
 */
#include "plan/address_count.h"

#include "cidr/block_text.h"

#include <stdexcept>
#include <string>

namespace kestrin::plan {

AddressCount AddressCount::power_of_two(int exponent)
{
    if (exponent < 0 || exponent > 128)
        throw std::invalid_argument("no address count 2^" + std::to_string(exponent));
    AddressCount count;
    if (exponent == 128)
        count.whole_space_ = true;
    else
        count.low_ = cidr::uint128 { 1 } << exponent;
    return count;
}

cidr::uint128 AddressCount::word() const
{
    if (whole_space_)
        throw std::overflow_error("2^128 addresses do not fit a 128-bit word");
    return low_;
}

std::optional<std::uint64_t> AddressCount::small() const
{
    // A count above 2^64 − 1, or 2^128 itself, has no 64-bit form.
    if (whole_space_ || low_ > ~std::uint64_t { 0 })
        return std::nullopt;
    return static_cast<std::uint64_t>(low_);
}

AddressCount operator+(AddressCount a, AddressCount b)
{
    AddressCount sum;
    sum.low_ = a.low_ + b.low_;
    const bool carry = sum.low_ < a.low_;
    // At most one source of 2^128 may appear, and the low sum must then be 0: 2^127 + 2^127
    // carries to a low word of 0 and gives 2^128, while 2^128 + 1 throws.
    if (carry + a.whole_space_ + b.whole_space_ > 1 || ((a.whole_space_ || b.whole_space_ || carry) && sum.low_ != 0))
        throw std::overflow_error("an address count past 2^128");
    sum.whole_space_ = carry || a.whole_space_ || b.whole_space_;
    return sum;
}

AddressCount operator-(AddressCount a, AddressCount b)
{
    if (a < b)
        throw std::overflow_error("an address count below 0");
    AddressCount difference;
    // Modulo 2^128 the low words give the difference; only 2^128 - 0 keeps the high bit.
    difference.low_ = a.low_ - b.low_;
    // For 2^128 − 1 the low words 0 − 1 wrap to 2^128 − 1, and the flag clears.
    difference.whole_space_ = a.whole_space_ && !b.whole_space_ && b.low_ == 0;
    return difference;
}

void AddressCount::append_decimal(std::string& out) const
{
    if (whole_space_)
        cidr::append_power_of_two(out, 128);
    else
        cidr::append_wide_decimal(out, low_);
}

std::string AddressCount::text() const
{
    std::string out;
    append_decimal(out);
    return out;
}

} // namespace kestrin::plan

// The classful rules that still decide a plain address's mask length: the class number of a first octet
// and the natural length it gives (8, 16 or 24). Everything else in this layer is classless (block.h).
#pragma once

#include <cstdint>

namespace kestrin::cidr {

// The class number that decides an address's natural mask length, from the value of its first octet: 1
// below 127, 2 from 127 (loopback) to 191, 3 from 192 up. The window classifies a typed first octet, which
// pasted text can make fractional, negative or huge, hence a real.
[[nodiscard]] constexpr int class_number_of(double first_octet)
{
    return first_octet < 127 ? 1 : first_octet < 192 ? 2 : 3;
}

[[nodiscard]] constexpr int natural_length(std::uint32_t address)
{
    return 8 * class_number_of(static_cast<double>(address >> 24));
}

} // namespace kestrin::cidr

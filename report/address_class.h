// The texts the window writes about an address and its mask: the class of the first octet and the kind
// of the mask. The window's octet boxes and recalculation write them; the report (results.h) computes them
// from plain integers. Says nothing of when they are written.
#pragma once

#include "cidr/classful.h"

#include <cstdint>
#include <string_view>

namespace kestrin {

struct AddressClass {
    std::string_view text;
    std::int16_t number;
};

// The first row whose test holds wins; v is the first box's leading value, not rounded.
[[nodiscard]] constexpr AddressClass classify(double v)
{
    const auto number = static_cast<std::int16_t>(cidr::class_number_of(v));
    if (v < 127)
        return { "A 类地址", number };
    if (v == 127)
        return { "回环地址", number };
    if (v < 192)
        return { "B 类地址", number };
    if (v < 224)
        return { "C 类地址", number };
    return { "无效的 IP 地址", number };
}

namespace mask_kind {
    inline constexpr std::string_view subnetting = "Subnetting";
    inline constexpr std::string_view supernetting = "Supernetting";
    // The subnet field of the address, between the class's natural mask and the mask length.
    inline constexpr std::string_view all_ones = "无效子网 - 全为1";
    inline constexpr std::string_view all_zeros = "警告!子网 - 全为0";
}

} // namespace kestrin

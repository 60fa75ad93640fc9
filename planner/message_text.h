// Text for the planner's messages: pieces joined in one buffer, and a block of either family in its compact
// form. GCC 12 at -O3 warns, wrongly, on chains of operator+ that begin with a literal (-Wrestrict);
// appending sidesteps it.
#pragma once

#include "cidr/block_text.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kestrin::planner {

[[nodiscard]] inline std::string joined(std::initializer_list<std::string_view> pieces)
{
    std::string out;
    for (const std::string_view piece : pieces)
        out += piece;
    return out;
}

// "10.0.0.0/24", "2001:db8::/48".
[[nodiscard]] inline std::string any_block_text(cidr::AnyBlock block)
{
    return std::visit([](auto each) { return cidr::block_text(each); }, block);
}

} // namespace kestrin::planner

// Text joined from pieces in one buffer, for the planner's messages. GCC 12 at -O3 warns, wrongly, on
// chains of operator+ that begin with a literal (-Wrestrict); appending sidesteps it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kestrin::planner {

[[nodiscard]] inline std::string joined(std::initializer_list<std::string_view> pieces)
{
    std::string out;
    for (const std::string_view piece : pieces)
        out += piece;
    return out;
}

} // namespace kestrin::planner

// Small text helpers shared by the address routines and the window: blanks are the space character only.
#pragma once

#include <string_view>

namespace kestrin {

[[nodiscard]] constexpr std::string_view trim_blanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace kestrin

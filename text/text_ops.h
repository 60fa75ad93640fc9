// Small text helpers shared by the address routines and the window: blanks are the space character only;
// white space is ASCII's six characters, digits are ASCII's ten.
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

[[nodiscard]] constexpr bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

[[nodiscard]] constexpr bool is_ascii_white_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

[[nodiscard]] constexpr std::string_view trim_ascii_white_space(std::string_view text)
{
    while (!text.empty() && is_ascii_white_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_ascii_white_space(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace kestrin

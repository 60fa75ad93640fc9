// The program's messages on standard error, one line each: `kestrin: <reason> "<text>"`. The user's text
// is quoted so that the message stays one line and cannot drive the terminal: control characters, quotes
// and backslashes are escaped as in C (\n, \t, \", \\, \x1B), invalid UTF-8 becomes U+FFFD. A long text
// is quoted by its first quoted_characters characters and "…", so that no message echoes a huge argument
// or line back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrin::cli {

inline constexpr std::size_t quoted_characters = 100;

// `kestrin: <reason> "<text>"`, without a line break.
[[nodiscard]] std::string message(std::string_view reason, std::string_view text);

} // namespace kestrin::cli

// What --help and --version print: the usage, its mode lines and option lines made from the options table
// (options.h), and the version from the program's identity.
#pragma once

#include <string>

namespace kestrin::cli {

[[nodiscard]] std::string usage_text();
[[nodiscard]] std::string version_text();

} // namespace kestrin::cli

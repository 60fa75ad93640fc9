// The target of a symbolic link, read whole however long it is: readlink(2) cuts a target that does not fit
// its buffer without saying so, so the buffer grows until the target fits with room to spare. Resolves
// nothing further; window_launch.h reads the program's own path with it.
#pragma once

#include <optional>
#include <string>

namespace kestrin {

// Nothing where the link cannot be read.
[[nodiscard]] std::optional<std::string> link_target(const char* path);

} // namespace kestrin

#include "program/link_target.h"

#include <unistd.h>

namespace kestrin {

std::optional<std::string> link_target(const char* path)
{
    // Past a megabyte a target is no path any system resolves.
    constexpr std::size_t largest = std::size_t { 1 } << 20;
    for (std::string target(256, '\0'); target.size() <= largest; target.resize(2 * target.size())) {
        const ssize_t size = ::readlink(path, target.data(), target.size());
        if (size < 0)
            return std::nullopt;
        // A target that fills the buffer may have been cut.
        if (static_cast<std::size_t>(size) < target.size()) {
            target.resize(static_cast<std::size_t>(size));
            return target;
        }
    }
    return std::nullopt;
}

} // namespace kestrin

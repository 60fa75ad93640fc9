#include "cli/standard_streams.h"

#include <cerrno>
#include <unistd.h>

namespace kestrin::cli {

Output::Sink file_sink(int file_descriptor)
{
    return [file_descriptor](std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(file_descriptor, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    };
}

LineReader::Read file_read(int file_descriptor)
{
    return [file_descriptor](char* data, std::size_t size) -> std::size_t {
        for (;;) {
            const ssize_t count = ::read(file_descriptor, data, size);
            if (count < 0 && errno == EINTR)
                continue;
            // A read error ends the input as its end does: the lines read so far are answered.
            return count < 0 ? 0 : static_cast<std::size_t>(count);
        }
    };
}

} // namespace kestrin::cli

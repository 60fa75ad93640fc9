#include "cli/standard_streams.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin::cli {

namespace {

    bool write_all(int file_descriptor, std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(file_descriptor, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    // The first piece of `bytes` that a pipe takes whole: the whole lines that fit PIPE_BUF bytes, or one
    // longer line alone.
    std::string_view pipe_piece(std::string_view bytes)
    {
        if (bytes.size() <= PIPE_BUF)
            return bytes;
        std::size_t end = bytes.rfind('\n', PIPE_BUF - 1);
        if (end == std::string_view::npos)
            end = bytes.find('\n');
        return bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 1);
    }

}

Output::Sink file_sink(int file_descriptor)
{
    struct stat status { };
    const bool pipe = ::fstat(file_descriptor, &status) == 0 && S_ISFIFO(status.st_mode);
    if (!pipe)
        return [file_descriptor](std::string_view bytes) { return write_all(file_descriptor, bytes); };
    // POSIX writes up to PIPE_BUF bytes into a pipe at once, never mixed with another writer's, so that the
    // lines of runs side by side (xargs -P, a CI matrix) stay whole. Only a pipe pays for the smaller
    // writes: a file or /dev/null takes the buffer in one (a split at full speed, bench/cli).
    return [file_descriptor](std::string_view bytes) {
        while (!bytes.empty()) {
            const std::string_view piece = pipe_piece(bytes);
            if (!write_all(file_descriptor, piece))
                return false;
            bytes.remove_prefix(piece.size());
        }
        return true;
    };
}

LineReader::Read file_read(int file_descriptor)
{
    return [file_descriptor](char* data, std::size_t size) -> ReadResult {
        for (;;) {
            const ssize_t count = ::read(file_descriptor, data, size);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return { 0, errno };
            return { static_cast<std::size_t>(count), 0 };
        }
    };
}

} // namespace kestrin::cli

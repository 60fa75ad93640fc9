/*
 * Holds the buffered side of the streams. Output::flush hands its whole buffer to the sink and
 * remembers a failure. LineReader pulls 64 KiB chunks through its Read function and cuts them into
 * lines capped at bound_. read_bytes hands out what a chunk still holds before reading straight
 * into the caller's buffer. read_from makes a Read over a string.
 */
#include "cli/streams.h"

#include <algorithm>
#include <cstring>

namespace kestrin::cli {

// Once a sink fails, failed_ stays set, and later buffers are dropped without calling the sink;
// the buffer is cleared either way.
bool Output::flush()
{
    if (!failed_ && !buffer_.empty())
        failed_ = !sink_(buffer_);
    buffer_.clear();
    return !failed_;
}

// Returns line_, without its line feed, valid until the next call; it returns nullptr at the end,
// or on a read error with error_ set.
const std::string* LineReader::next_line()
{
    line_.clear();
    too_long_ = false;
    bool any = false;
    // Keeps what fits under the bound and drops the rest of the line.
    const auto keep = [this](const char* start, std::size_t length) {
        // For example, with bound_ 4 and three bytes already kept, a piece of 5 bytes has room for
        // 1; one byte is kept and too_long_ is set.
        const std::size_t room = bound_ - std::min(bound_, line_.size());
        if (length > room)
            too_long_ = true;
        line_.append(start, std::min(length, room));
    };
    for (;;) {
        if (chunk_position_ == chunk_.size()) {
            if (at_end_)
                break;
            chunk_.resize(std::size_t { 1 } << 16);
            const ReadResult read = read_(chunk_.data(), chunk_.size());
            // On an error nothing of the chunk is kept.
            chunk_.resize(read.error == 0 ? read.count : 0);
            chunk_position_ = 0;
            if (read.error != 0) {
                at_end_ = true;
                error_ = read.error;
                return nullptr;
            }
            if (read.count == 0) {
                at_end_ = true;
                break;
            }
        }
        const char* start = chunk_.data() + chunk_position_;
        const std::size_t available = chunk_.size() - chunk_position_;
        any = true;
        const void* line_feed = std::memchr(start, '\n', available);
        if (line_feed != nullptr) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(line_feed) - start);
            keep(start, length);
            chunk_position_ += length + 1;
            ++line_number_;
            return &line_;
        }
        keep(start, available);
        chunk_position_ = chunk_.size();
    }
    // Input ending in a line feed gives no extra empty line, while a last line without one still
    // counts.
    if (!any)
        return nullptr;
    ++line_number_;
    return &line_;
}

// Bytes already read into the chunk by next_line are handed out first, so switching from lines to
// bytes loses none; 0 means the end or an error.
std::size_t LineReader::read_bytes(char* data, std::size_t size)
{
    if (chunk_position_ < chunk_.size()) {
        const std::size_t count = std::min(size, chunk_.size() - chunk_position_);
        std::copy_n(chunk_.data() + chunk_position_, count, data);
        chunk_position_ += count;
        return count;
    }
    if (at_end_)
        return 0;
    const ReadResult read = read_(data, size);
    if (read.error != 0 || read.count == 0) {
        at_end_ = true;
        error_ = read.error;
        return 0;
    }
    return read.count;
}

LineReader::Read read_from(std::string_view text)
{
    // mutable lets the string shrink as it is read; it never reports an error.
    return [text](char* data, std::size_t size) mutable {
        const std::size_t count = std::min(size, text.size());
        std::copy_n(text.data(), count, data);
        text.remove_prefix(count);
        return ReadResult { count, 0 };
    };
}

} // namespace kestrin::cli

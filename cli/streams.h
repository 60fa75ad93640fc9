// The command line's two streams, apart from where they lead: answers go out through a buffer that hands
// its bytes to a sink in large pieces, so that millions of rows cost a few hundred writes; input lines come
// in one at a time, and a read error ends them as something to report, never as their end. File descriptors
// for the program, strings for the tests and the fuzzer (standard_streams.h makes the former). Formats and
// parses nothing itself.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kestrin::cli {

class Output {
public:
    // Takes the bytes; false when they could not be written.
    using Sink = std::function<bool(std::string_view)>;

    // The buffer grows as it is written and keeps its room after each flush: a call that prints a few lines
    // touches no more pages than they need, which a one-line run feels (bench/cli).
    explicit Output(Sink sink, std::size_t flush_at = std::size_t { 1 } << 16)
        : sink_(std::move(sink))
        , flush_at_(flush_at)
    {
    }

    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { flush(); }

    // Append here, then call written().
    [[nodiscard]] std::string& buffer() { return buffer_; }
    void written()
    {
        if (buffer_.size() >= flush_at_)
            flush();
    }

    void write(std::string_view text)
    {
        buffer_ += text;
        written();
    }

    // Hands everything buffered to the sink. After a failure, later output is dropped.
    bool flush();
    [[nodiscard]] bool failed() const { return failed_; }

private:
    Sink sink_;
    std::size_t flush_at_;
    std::string buffer_;
    bool failed_ { false };
};

// The longest line the command line reads whole: any address form fits many times over. A longer line is
// still counted, but only its start is kept.
inline constexpr std::size_t longest_line = 4096;

// What one read gave: a number of bytes, 0 at the end of the input; or the error that ended it, an errno
// value.
struct ReadResult {
    std::size_t count { 0 };
    int error { 0 };
};

// Reads text one line at a time through a read function, so that standard input, a file or a string all
// serve; only the current line is kept, and of a line longer than the reader's bound only its start, so
// that memory stays flat however long the input or any line in it.
class LineReader {
public:
    // Fills up to `size` bytes at `data`.
    using Read = std::function<ReadResult(char* data, std::size_t size)>;

    explicit LineReader(Read read, std::size_t bound = longest_line)
        : read_(std::move(read))
        , bound_(bound)
    {
    }

    // The next line, without its line feed; nothing at the end of the input, or after a read error. A last
    // line without a line feed still counts, but not the part of a line that a read error cut. The text stays
    // valid until the next call. Of a line longer than the bound, the first `bound` bytes; too_long() says so.
    [[nodiscard]] const std::string* next_line();
    // Up to `size` bytes of the input as it comes, for a mode that reads a whole document rather than lines; 0
    // at the end of the input or after a read error.
    [[nodiscard]] std::size_t read_bytes(char* data, std::size_t size);
    // The errno value of the read error that ended the input; 0 where it ended as input ends.
    [[nodiscard]] int error() const { return error_; }
    // The number of the line that next_line gave last, counted from 1.
    [[nodiscard]] std::size_t line_number() const { return line_number_; }
    // The line that next_line gave last was longer than the bound and is cut.
    [[nodiscard]] bool too_long() const { return too_long_; }
    [[nodiscard]] std::size_t bound() const { return bound_; }

private:
    Read read_;
    std::size_t bound_;
    std::string chunk_;
    std::size_t chunk_position_ { 0 };
    bool at_end_ { false };
    int error_ { 0 };
    std::string line_;
    bool too_long_ { false };
    std::size_t line_number_ { 0 };
};

// A reader over a text held in memory.
[[nodiscard]] LineReader::Read read_from(std::string_view text);

} // namespace kestrin::cli

// The program's own streams for the command line: standard output and standard error through Output,
// standard input through LineReader. Writes and reads whole buffers with write(2) and read(2), without
// stdio, so that nothing stands between a row and its file descriptor but one buffer. Into a pipe or FIFO
// each write is whole lines of at most PIPE_BUF bytes (a longer line alone), which the pipe keeps apart from
// other writers'; a read error is handed on with its errno value.
#pragma once

#include "cli/streams.h"

namespace kestrin::cli {

[[nodiscard]] Output::Sink file_sink(int file_descriptor);
[[nodiscard]] LineReader::Read file_read(int file_descriptor);

} // namespace kestrin::cli

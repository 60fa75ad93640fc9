// Files as the plan layer reads and saves them: read in pieces, so that memory holds what the reader keeps
// and never the whole file; saved atomically (a temporary file in the same folder, written, synced, renamed
// over the old one, the folder synced), so that any failure leaves the old file whole, with the old file's
// permissions kept. Failures come back as one line of Chinese. Knows no file format: plan_file.h writes
// and reads the text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin::plan {

// Fills up to `size` bytes at `data` and says how many; 0 at the end of the input. The command line's
// LineReader::Read has the same shape, so that standard input, a file and a string all serve.
using ReadBytes = std::function<std::size_t(char* data, std::size_t size)>;
// Takes the next bytes; false when they could not be written, after which the writer stops.
using WriteBytes = std::function<bool(std::string_view bytes)>;

// The size of the pieces read and written.
inline constexpr std::size_t file_piece = std::size_t { 1 } << 16;

// Reads `text` through a ReadBytes, as a file would be read.
[[nodiscard]] ReadBytes read_text(std::string_view text);

// Opens the file and gives read(2) on it to `use`, with the file's size (0 where it has none, as a pipe);
// the reason in one line when it cannot be opened.
[[nodiscard]] std::optional<std::string> with_file(
    const std::filesystem::path& path, const std::function<void(const ReadBytes&, std::size_t size)>& use);

// Saves what `produce` writes (true when it wrote everything) as the file at `path`, atomically: nothing on
// success, else why not, in one line, with the old file whole. A new file gets the permissions the umask
// gives; a replaced one keeps its own, and its owner where the process may keep it. A symbolic link is
// followed, and its target replaced.
[[nodiscard]] std::optional<std::string> save_atomically(
    const std::filesystem::path& path, const std::function<bool(const WriteBytes&)>& produce);

// The reason of an errno value in Chinese: "磁盘已满", "没有权限", ….
[[nodiscard]] std::string system_reason(int error);

} // namespace kestrin::plan

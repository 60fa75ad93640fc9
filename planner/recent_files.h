// The planner's 最近打开, kept where the desktop keeps every program's recent files: the XBEL file of the
// freedesktop.org desktop bookmark format, as GLib writes it ($XDG_DATA_HOME/recently-used.xbel,
// desktop_places.h). Reads the files this program opened, the newest first; records a file as opened now,
// keeping every other program's entry as it was, byte for byte (xml_tree.h); writes the file atomically,
// and never over one it could not read. Read, change, write is not locked against another program doing
// the same at that instant, as GLib's is not either. Which menu shows the list is app/'s.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrin::planner {

// How this program names itself in the file: its name, the command that opens a file again (%f stands for
// the path), and the type of the files it records.
struct RecentApplication {
    std::string name;
    std::string exec;
    std::string mime_type;
};

struct RecentFile {
    std::filesystem::path path;
    std::int64_t opened_at { 0 }; // seconds since the epoch, when this program last opened it

    friend bool operator==(const RecentFile&, const RecentFile&) = default;
};

// The planner's menu holds the last ten.
inline constexpr std::size_t recent_file_count = 10;

struct XbelRefusal {
    std::string reason; // one line of Chinese, with the line
};

// The local files `application` opened, the most recent first, at most `count`.
[[nodiscard]] std::variant<std::vector<RecentFile>, XbelRefusal> recent_files(
    std::string_view xbel, std::string_view application, std::size_t count);

// The text with `file` (absolute) recorded as opened by the application at `time` (seconds since the
// epoch): its entry made where it has none, its time of change and visit and this program's count and time
// brought up to date where it has. An empty text starts a new file.
[[nodiscard]] std::variant<std::string, XbelRefusal> with_recent_file(
    std::string_view xbel, const RecentApplication& application, const std::filesystem::path& file, std::int64_t time);

// The same over the file at `xbel_path`: a missing file holds no recent files; a missing file is created
// (readable by its owner alone, as GLib makes it) with its folder.
[[nodiscard]] std::variant<std::vector<RecentFile>, XbelRefusal> read_recent_files(
    const std::filesystem::path& xbel_path, std::string_view application, std::size_t count);
// Why the file could not be written; nothing when it was.
[[nodiscard]] std::optional<std::string> record_recent_file(const std::filesystem::path& xbel_path,
    const RecentApplication& application, const std::filesystem::path& file, std::int64_t time);

// A time as the file writes it, "2026-12-13T08:30:00Z", and back (with or without a fraction of a second).
[[nodiscard]] std::string iso8601(std::int64_t time);
[[nodiscard]] std::optional<std::int64_t> read_iso8601(std::string_view text);

} // namespace kestrin::planner

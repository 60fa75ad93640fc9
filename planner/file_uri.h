// A local file's path as a file URI (RFC 8089: "file://" and the absolute path, percent-encoded as GLib
// writes it, every byte outside the characters a path may hold as %XX) and back, as the desktop's recent
// files and the planner's recovery copies name files. A path's bytes are kept as they are, UTF-8 or not.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin::planner {

// The path must be absolute.
[[nodiscard]] std::string file_uri(const std::filesystem::path& path);
// None for a URI that names no local file (another scheme or host, a relative path, a broken escape).
[[nodiscard]] std::optional<std::filesystem::path> path_of_file_uri(std::string_view uri);

} // namespace kestrin::planner

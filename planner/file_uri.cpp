/*
 * Turns an absolute path into a file URI byte by byte, escaping each byte that kept_in_path
 * rejects as %XX in upper-case hex. It also turns such a URI back into a path, allowing a
 * localhost host and refusing any escape that is short, not hexadecimal or NUL.
 */
#include "planner/file_uri.h"

#include <charconv>

namespace kestrin::planner {

namespace {

    // What GLib's g_filename_to_uri leaves as it is in a path.
    bool kept_in_path(unsigned char c)
    {
        // Only ASCII letters and digits pass here, so every byte of 0x80 or above is escaped.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return true;
        return std::string_view("!$&'()*+,-./:=@_~").find(static_cast<char>(c)) != std::string_view::npos;
    }

}

std::string file_uri(const std::filesystem::path& path)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char byte : path.native()) {
        const auto c = static_cast<unsigned char>(byte);
        if (kept_in_path(c)) {
            uri += byte;
        } else {
            uri += '%';
            // High half of the byte, then the low half: a space gives "%20", the byte 0xE4 gives
            // "%E4".
            uri += digits[c >> 4];
            uri += digits[c & 0xF];
        }
    }
    return uri;
}

std::optional<std::filesystem::path> path_of_file_uri(std::string_view uri)
{
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme)
        return std::nullopt;
    uri.remove_prefix(scheme.size());
    // "file://localhost/…" names this machine too.
    if (uri.substr(0, 9) == "localhost")
        uri.remove_prefix(9);
    if (uri.empty() || uri.front() != '/')
        return std::nullopt;
    std::string path;
    for (std::size_t at = 0; at < uri.size(); ++at) {
        if (uri[at] != '%') {
            // Bytes other than '%' are copied as they stand, including ones that file_uri would
            // have escaped.
            path += uri[at];
            continue;
        }
        // Two hexadecimal digits, and never NUL, which no path holds.
        unsigned byte = 0;
        const char* digits = uri.data() + at + 1;
        // The first test catches a '%' with fewer than two characters after it; from_chars takes
        // hex digits in either case.
        if (at + 2 >= uri.size() || std::from_chars(digits, digits + 2, byte, 16).ptr != digits + 2 || byte == 0)
            return std::nullopt;
        path += static_cast<char>(byte);
        at += 2;
    }
    return std::filesystem::path(path);
}

} // namespace kestrin::planner

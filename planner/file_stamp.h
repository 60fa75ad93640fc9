// Whether a plan's file changed on disk since the planner read or saved it: the file's size and time of
// change, and a hash of its bytes (64-bit FNV-1a), taken as the bytes pass on their way to the reader or
// the writer, so that no file is read twice. A file touched but not changed (the same bytes, a new time) is
// unchanged. Also the reading and saving of a plan that take a stamp as they go, through the plan layer's
// reader and atomic save. What the window asks the user is app/'s.
#pragma once

#include "plan/file_io.h"
#include "plan/plan.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kestrin::planner {

// FNV-1a over 64 bits: a change check, not a defence against someone who makes collisions on purpose.
class ByteHash {
public:
    void add(std::string_view bytes)
    {
        for (const char byte : bytes) {
            value_ ^= static_cast<unsigned char>(byte);
            value_ *= 0x100'0000'01b3u;
        }
    }
    [[nodiscard]] std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ { 0xcbf2'9ce4'8422'2325u };
};

struct FileStamp {
    std::uint64_t size { 0 };
    std::int64_t modified_ns { 0 }; // the file's mtime in nanoseconds since the epoch
    std::uint64_t hash { 0 };

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The file's size and time of change, with `hash` for its bytes; none where it cannot be read.
[[nodiscard]] std::optional<FileStamp> stamp_with_hash(const std::filesystem::path& path, std::uint64_t hash);

// Whether the file is no longer what the stamp says: gone, or other bytes. Reads the file only where its
// size or time differ.
[[nodiscard]] bool changed_since(const std::filesystem::path& path, const FileStamp& stamp);

struct StampedPlan {
    plan::Plan plan;
    FileStamp stamp;
};

// plan::read_plan_file, with the stamp of the bytes it read. A refusal is one line that names the file, then
// says where in it (a line and a column, or a block) and why.
[[nodiscard]] std::variant<StampedPlan, std::string> read_stamped(const std::filesystem::path& path);

// plan::save_plan, with the stamp of the bytes it wrote; why not, in one line, when it failed (the old file
// is then whole).
[[nodiscard]] std::variant<FileStamp, std::string> save_stamped(
    const plan::Plan& plan, const std::filesystem::path& path);

} // namespace kestrin::planner

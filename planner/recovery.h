// The planner's recovery copies: soon after each change, the plan's text goes to a copy under
// $XDG_STATE_HOME/kestrin/recovery/ (desktop_places.h), one copy for each open plan, so that a planner killed
// or stopped by a power loss loses nothing. A copy records the plan's text, the file it belongs to (none for
// an unsaved plan) with the stamp of that file when it was read, the time it was written, and the process
// that wrote it, so that the next start finds the copies whose writers are gone and leaves alone those of
// a planner still running. Writes copies atomically and removes them; asking the user and the timing are
// app/'s.
#pragma once

#include "planner/file_stamp.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::planner {

// A process across the reuse of its id: the boot, the id and the time it started after the boot.
struct ProcessMark {
    std::string boot_id;
    std::int64_t process_id { 0 };
    std::uint64_t start_ticks { 0 };

    friend bool operator==(const ProcessMark&, const ProcessMark&) = default;
};

// This process's mark; none where /proc cannot tell it.
[[nodiscard]] std::optional<ProcessMark> this_process();
// Whether the process that has the mark still runs.
[[nodiscard]] bool still_running(const ProcessMark& process);

struct RecoveryCopy {
    std::optional<std::filesystem::path> file; // absolute; none for a plan never saved
    std::optional<FileStamp> opened; // the file as the planner read or last saved it
    std::int64_t written_at { 0 }; // seconds since the epoch
    ProcessMark writer;
    std::string plan_text;

    friend bool operator==(const RecoveryCopy&, const RecoveryCopy&) = default;
};

// The copy's name in the folder: for a file, one derived from its absolute path, so that the same file
// always has the same copy; for an unsaved plan, one from the process and the window's number in it.
[[nodiscard]] std::string recovery_name(const std::filesystem::path& file);
[[nodiscard]] std::string recovery_name(const ProcessMark& process, std::uint64_t window);

// The copy's text and back: a few lines of header, a blank line, then the plan's text as saved. None for a
// text that is not a whole copy.
[[nodiscard]] std::string recovery_text(const RecoveryCopy& copy);
[[nodiscard]] std::optional<RecoveryCopy> read_recovery_text(std::string_view text);

// Writes the copy atomically, making the folder (readable by its owner alone) where it is missing; why not,
// in one line, when it could not.
[[nodiscard]] std::optional<std::string> write_recovery(
    const std::filesystem::path& folder, std::string_view name, const RecoveryCopy& copy);

// Removes the copy where `writer` wrote it last: a copy that another planner has since written over (the
// same file open twice) is that planner's.
void remove_recovery(const std::filesystem::path& folder, std::string_view name, const ProcessMark& writer);

struct LeftCopy {
    std::filesystem::path path;
    RecoveryCopy copy;
};

// The copies in the folder whose writers no longer run (as `running` says), the newest first. A file in the
// folder that is not a copy is left alone.
[[nodiscard]] std::vector<LeftCopy> leftover_copies(
    const std::filesystem::path& folder, const std::function<bool(const ProcessMark&)>& running);

} // namespace kestrin::planner

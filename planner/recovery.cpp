/*
 * Turns a recovery copy into text and back, writes and removes copies on disk, and tells whether
 * the process that wrote a copy still runs. The text is a magic line, then "file", an optional
 * "opened", "time" and "process" header lines, a blank line, and the plan's text unchanged; the
 * reader takes the header lines in any order, a repeated key overwriting the earlier value, and
 * refuses any unknown or malformed one. A writer is marked by the boot id, its process id and its
 * start ticks from /proc, so an id reused later, or any id after a reboot, reads as gone.
 * remove_recovery and leftover_copies both parse the copy on disk and look at its writer before
 * acting on it.
 */
#include "planner/recovery.h"

#include "plan/file_io.h"
#include "planner/file_uri.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin::planner {

namespace {

    // The header's first line; the reader matches it whole, so a copy whose first line differs in
    // any byte is refused.
    constexpr std::string_view magic = "kestrin-recovery 1";
    constexpr std::string_view extension = ".recovery";

    // Every byte of the file, or none when it cannot be opened or a read fails partway; an empty
    // file gives an empty text, since only a hard error on the input counts.
    std::optional<std::string> whole_file(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad())
            return std::nullopt;
        return std::move(text).str();
    }

    // The whole text as a decimal Number: a leading blank or plus sign, any character left unread,
    // or a value outside Number's range gives none.
    template<typename Number> std::optional<Number> number(std::string_view text)
    {
        Number value {};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    // Sixteen lowercase digits, zero-padded and filled from the right, four bits at a time; 255
    // gives "00000000000000ff", so the text length never varies.
    std::string hex(std::uint64_t value)
    {
        static constexpr char digits[] = "0123456789abcdef";
        std::string text(16, '0');
        for (int at = 15; at >= 0; --at, value >>= 4)
            text[static_cast<std::size_t>(at)] = digits[value & 0xF];
        return text;
    }

    // The words of a header line after its key, split at blanks.
    std::vector<std::string_view> words(std::string_view line)
    {
        std::vector<std::string_view> out;
        while (!line.empty()) {
            // Splits at each single blank: two blanks in a row give an empty word between them,
            // while a trailing blank adds no word because the loop ends on the empty rest.
            const auto end = line.find(' ');
            out.push_back(line.substr(0, end));
            if (end == std::string_view::npos)
                break;
            line.remove_prefix(end + 1);
        }
        return out;
    }

    std::string process_line(const ProcessMark& process)
    {
        // Always three words for the reader's "process" line: an empty boot id is written as "-",
        // which the reader turns back into empty.
        return std::to_string(process.process_id) + ' ' + std::to_string(process.start_ticks) + ' '
            + (process.boot_id.empty() ? std::string("-") : process.boot_id);
    }

    // The 22nd field of /proc/PID/stat: the clock ticks from the boot to the process's start. The second
    // field, the command's name in parentheses, may hold blanks and parentheses itself.
    std::optional<std::uint64_t> start_ticks(std::int64_t process_id)
    {
        const auto stat = whole_file("/proc/" + std::to_string(process_id) + "/stat");
        if (!stat)
            return std::nullopt;
        // The last ')' closes the name, whatever the name holds; the two characters skipped after
        // it are the ')' and the blank.
        const auto name_end = stat->rfind(')');
        if (name_end == std::string::npos)
            return std::nullopt;
        const std::vector<std::string_view> fields = words(std::string_view(*stat).substr(name_end + 2));
        // Fields from the third: the 22nd is the 20th of these.
        if (fields.size() < 20)
            return std::nullopt;
        return number<std::uint64_t>(fields[19]);
    }

    std::string boot_id()
    {
        // A boot id that cannot be read is empty rather than a failure; the trailing newline is
        // trimmed so it compares equal to the one stored in a copy.
        auto text = whole_file("/proc/sys/kernel/random/boot_id").value_or("");
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }

}

std::optional<ProcessMark> this_process()
{
    // None only when this process's start ticks cannot be read; an unreadable boot id is kept as
    // empty.
    const auto process_id = static_cast<std::int64_t>(::getpid());
    const auto ticks = start_ticks(process_id);
    if (!ticks)
        return std::nullopt;
    return ProcessMark { boot_id(), process_id, *ticks };
}

bool still_running(const ProcessMark& process)
{
    // Boot ids are compared first because the same id and start ticks can recur after a reboot;
    // two empty ids compare equal.
    if (process.boot_id != boot_id())
        return false;
    const auto ticks = start_ticks(process.process_id);
    // A process whose stat cannot be read, because it is gone or /proc is missing, counts as not
    // running.
    return ticks && *ticks == process.start_ticks;
}

std::string recovery_name(const std::filesystem::path& file)
{
    ByteHash hash;
    // The hash is over the path's native bytes as given, so two spellings of the same file may get
    // two names.
    hash.add(file.native());
    return "file-" + hex(hash.value()) + std::string(extension);
}

std::string recovery_name(const ProcessMark& process, std::uint64_t window)
{
    // For example process 4123 started at tick 98765, window 2, gives
    // "unsaved-4123-98765-2.recovery"; the start ticks keep a later process with the reused id
    // from taking the name.
    return "unsaved-" + std::to_string(process.process_id) + '-' + std::to_string(process.start_ticks) + '-'
        + std::to_string(window) + std::string(extension);
}

std::string recovery_text(const RecoveryCopy& copy)
{
    std::string text(magic);
    text += "\nfile ";
    // "-" stands for a plan never saved, and the reader turns it back into none.
    text += copy.file ? file_uri(*copy.file) : "-";
    if (copy.opened) {
        text += "\nopened ";
        text += std::to_string(copy.opened->size) + ' ' + std::to_string(copy.opened->modified_ns) + ' '
            + hex(copy.opened->hash);
    }
    text += "\ntime " + std::to_string(copy.written_at);
    text += "\nprocess " + process_line(copy.writer);
    // The reader splits at the first blank line, and no header line is empty, so the plan's text
    // may hold blank lines of its own.
    text += "\n\n";
    text += copy.plan_text;
    return text;
}

std::optional<RecoveryCopy> read_recovery_text(std::string_view text)
{
    const auto header_end = text.find("\n\n");
    if (header_end == std::string_view::npos)
        return std::nullopt;
    // The header keeps its last newline, so every line in it ends with '\n' and the loop's find
    // always succeeds.
    std::string_view header = text.substr(0, header_end + 1);
    RecoveryCopy copy;
    copy.plan_text = std::string(text.substr(header_end + 2));
    bool has_magic = false;
    bool has_file = false;
    bool has_time = false;
    bool has_process = false;
    while (!header.empty()) {
        const auto line_end = header.find('\n');
        const std::string_view line = header.substr(0, line_end);
        header.remove_prefix(line_end + 1);
        const auto key_end = line.find(' ');
        const std::string_view key = line.substr(0, key_end);
        const std::vector<std::string_view> values
            = key_end == std::string_view::npos ? std::vector<std::string_view> {} : words(line.substr(key_end + 1));
        // Compared as a whole line, since the magic holds a blank and would otherwise split into a
        // key and a value.
        if (line == magic) {
            has_magic = true;
        } else if (key == "file" && values.size() == 1) {
            if (values[0] != "-") {
                // A URI that path_of_file_uri cannot read makes the whole copy unreadable rather
                // than a copy with no file.
                copy.file = path_of_file_uri(values[0]);
                if (!copy.file)
                    return std::nullopt;
            }
            has_file = true;
        } else if (key == "opened" && values.size() == 3) {
            const auto size = number<std::uint64_t>(values[0]);
            const auto modified = number<std::int64_t>(values[1]);
            std::uint64_t hash = 0;
            // The hash is read in base 16, so sixteen digits fit an unsigned 64-bit value.
            const auto [end, error] = std::from_chars(values[2].data(), values[2].data() + values[2].size(), hash, 16);
            if (!size || !modified || error != std::errc() || end != values[2].data() + values[2].size())
                return std::nullopt;
            copy.opened = FileStamp { *size, *modified, hash };
        } else if (key == "time" && values.size() == 1) {
            const auto time = number<std::int64_t>(values[0]);
            if (!time)
                return std::nullopt;
            copy.written_at = *time;
            has_time = true;
        } else if (key == "process" && values.size() == 3) {
            const auto process_id = number<std::int64_t>(values[0]);
            const auto ticks = number<std::uint64_t>(values[1]);
            if (!process_id || !ticks)
                return std::nullopt;
            copy.writer
                = ProcessMark { values[2] == "-" ? std::string() : std::string(values[2]), *process_id, *ticks };
            has_process = true;
        } else {
            return std::nullopt;
        }
    }
    // "opened" alone may be missing; a copy without it has no stamp.
    if (!has_magic || !has_file || !has_time || !has_process)
        return std::nullopt;
    return copy;
}

std::optional<std::string> write_recovery(
    const std::filesystem::path& folder, std::string_view name, const RecoveryCopy& copy)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        // Only a folder this call makes gets its mode changed, and only the last one; an existing
        // folder and any parents made here keep theirs.
        std::filesystem::create_directories(folder, error);
        if (error)
            return "无法建立文件夹“" + folder.string() + "”：" + plan::system_reason(error.value());
        // The copies hold the user's plans: the folder is the user's alone, as the XDG Base Directory rules ask.
        ::chmod(folder.c_str(), 0700);
    }
    const std::string text = recovery_text(copy);
    // Writes the whole text in one call and returns the save's reason when it fails.
    return plan::save_atomically(folder / name, [&text](const plan::WriteBytes& write) { return write(text); });
}

void remove_recovery(const std::filesystem::path& folder, std::string_view name, const ProcessMark& writer)
{
    const std::filesystem::path path = folder / name;
    const auto text = whole_file(path);
    if (!text)
        return;
    const auto copy = read_recovery_text(*text);
    // Only a readable copy last written by another process is kept; a file that does not parse as
    // a copy is removed all the same.
    if (copy && copy->writer != writer)
        return;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

std::vector<LeftCopy> leftover_copies(
    const std::filesystem::path& folder, const std::function<bool(const ProcessMark&)>& running)
{
    std::vector<LeftCopy> left;
    std::error_code error;
    // A folder that cannot be opened gives no entries and so an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != extension || !entry.is_regular_file(error))
            continue;
        const auto text = whole_file(path);
        if (!text)
            continue;
        auto copy = read_recovery_text(*text);
        // Files that do not parse are skipped and stay on disk.
        if (copy && !running(copy->writer))
            left.push_back({ path, std::move(*copy) });
    }
    std::sort(left.begin(), left.end(), [](const LeftCopy& a, const LeftCopy& b) {
        // Ties in time fall back to the path, so the order is the same on every call.
        return a.copy.written_at != b.copy.written_at ? a.copy.written_at > b.copy.written_at : a.path < b.path;
    });
    return left;
}

} // namespace kestrin::planner

/*
 * Stamps a plan file by its stat size and modification time plus a running byte hash, and checks a
 * stamp against the disk. read_stamped and save_stamped pass every byte through a ByteHash as the
 * plan layer reads or writes it, then take the stat afterwards, so the stamp describes the bytes
 * actually handled. changed_since compares size and time first and rehashes the file only when the
 * size is the same but the time is not.
 */
#include "planner/file_stamp.h"

#include "plan/plan_file.h"

#include <sys/stat.h>

namespace kestrin::planner {

namespace {

    // stat follows symbolic links; a path that cannot be stat'ed, or is not a regular file, gives
    // none.
    std::optional<struct stat> status_of(const std::filesystem::path& path)
    {
        struct stat status { };
        if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            return std::nullopt;
        return status;
    }

    std::int64_t modified_ns(const struct stat& status)
    {
        // Seconds and nanoseconds in one count: 2 s and 5 ns give 2000000005.
        return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    }

}

std::optional<FileStamp> stamp_with_hash(const std::filesystem::path& path, std::uint64_t hash)
{
    const auto status = status_of(path);
    if (!status)
        return std::nullopt;
    return FileStamp { static_cast<std::uint64_t>(status->st_size), modified_ns(*status), hash };
}

bool changed_since(const std::filesystem::path& path, const FileStamp& stamp)
{
    const auto status = status_of(path);
    if (!status)
        return true;
    if (static_cast<std::uint64_t>(status->st_size) != stamp.size)
        return true;
    // Same size and same time are taken as unchanged without reading the file.
    if (modified_ns(*status) == stamp.modified_ns)
        return false;
    // Same size with a new time: the whole file is hashed in pieces of plan::file_piece, and a
    // refusal to open it counts as changed.
    ByteHash hash;
    const auto refusal = plan::with_file(path, [&hash](const plan::ReadBytes& read, std::size_t) {
        std::string piece(plan::file_piece, '\0');
        while (const std::size_t count = read(piece.data(), piece.size()))
            hash.add(std::string_view(piece.data(), count));
    });
    return refusal || hash.value() != stamp.hash;
}

std::variant<StampedPlan, std::string> read_stamped(const std::filesystem::path& path)
{
    plan::ReadResult result;
    ByteHash hash;
    if (auto refusal = plan::with_file(path, [&](const plan::ReadBytes& read, std::size_t) {
            // Each piece the reader pulls is hashed as it passes, so the file is read only once.
            result = plan::read_plan([&](char* data, std::size_t size) {
                const std::size_t count = read(data, size);
                hash.add(std::string_view(data, count));
                return count;
            });
        }))
        return std::move(*refusal);
    if (auto* refusal = std::get_if<std::string>(&result))
        return "无法打开“" + path.string() + "”：" + *refusal;
    // The stat comes after the read; a file gone by then makes the read a refusal.
    auto stamp = stamp_with_hash(path, hash.value());
    if (!stamp)
        return std::string("无法打开“") + path.string() + "”：文件在读的时候不见了";
    return StampedPlan { std::move(std::get<plan::Plan>(result)), *stamp };
}

std::variant<FileStamp, std::string> save_stamped(const plan::Plan& plan, const std::filesystem::path& path)
{
    ByteHash hash;
    auto refusal = plan::save_atomically(path, [&](const plan::WriteBytes& write) {
        return plan::write_plan(plan, [&](std::string_view bytes) {
            hash.add(bytes);
            return write(bytes);
        });
    });
    if (refusal)
        return std::move(*refusal);
    // A symbolic link is saved through to its target, whose stamp stat follows the link to.
    if (auto stamp = stamp_with_hash(path, hash.value()))
        return *stamp;
    // The save already succeeded, so a stat that fails afterwards still returns a stamp, a default
    // one.
    return FileStamp {};
}

} // namespace kestrin::planner

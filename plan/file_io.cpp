/*
 * Reads a file through a callback in pieces and saves one by writing a temporary file beside the
 * target and renaming it over the target. Descriptor closes whatever it holds when it goes out of
 * scope, so every early return in with_file and save_atomically releases its file; save_atomically
 * calls close() early only to learn close(2)'s error. Each failure becomes one line built by
 * failed(), which turns errno into text through system_reason. Saving runs its steps in a fixed
 * order: stat the old file, create the temporary, copy mode and owner, write, fsync, close,
 * rename, then sync the folder.
 */
#include "plan/file_io.h"

#include "text/utf8.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin::plan {

namespace {

    // Builds the one-line message: the action, then the path as utf8::one_line renders it between
    // Chinese quotes, then the reason for the errno value.
    std::string failed(std::string_view what, const std::filesystem::path& path, int error)
    {
        std::string text(what);
        text += "“";
        text += utf8::one_line(path.string());
        text += "”：";
        text += system_reason(error);
        return text;
    }

    // Closes a descriptor on every path out of a function.
    class Descriptor {
    public:
        explicit Descriptor(int descriptor)
            : descriptor_(descriptor)
        {
        }
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        ~Descriptor()
        {
            // A negative value means there is nothing to close: either the open failed or close()
            // was already called.
            if (descriptor_ >= 0)
                ::close(descriptor_);
        }
        [[nodiscard]] int get() const { return descriptor_; }
        // Closes it now, for the error that close(2) may report; 0 when it closed cleanly.
        int close()
        {
            // The descriptor is marked closed whatever close(2) returns, so the destructor never
            // closes the same number a second time.
            const int result = ::close(descriptor_);
            descriptor_ = -1;
            return result == 0 ? 0 : errno;
        }

    private:
        int descriptor_;
    };

    // write(2) may take fewer bytes than offered, so the loop drops what was written and offers
    // the rest, and it retries on EINTR. On any other failure, errno is left in `error` for the
    // caller's message.
    bool write_all(int descriptor, std::string_view bytes, int& error)
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                error = errno;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    // A name in the folder that no file has yet, opened for writing: ".name.tmp-PID-N".
    int create_temporary(const std::filesystem::path& target, std::filesystem::path& temporary, int& error)
    {
        // Each attempt tries a new suffix. O_EXCL makes the open fail with EEXIST when the name is
        // taken, so an existing file is never reused, and any other failure stops at once. For
        // target /a/plan.json in process 42, the names tried are /a/.plan.json.tmp-42-0, then -1,
        // up to -99, after which the result is EEXIST.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = ".";
            name += target.filename().string();
            name += ".tmp-";
            name += std::to_string(::getpid());
            name += '-';
            name += std::to_string(attempt);
            temporary = target.parent_path() / name;
            // The umask filters 0666; this is what gives a new file its permissions.
            const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor >= 0)
                return descriptor;
            if (errno != EEXIST) {
                error = errno;
                return -1;
            }
        }
        error = EEXIST;
        return -1;
    }

} // namespace

// Common errno values get a Chinese reason, and any other value falls back to strerror's text.
std::string system_reason(int error)
{
    switch (error) {
    case ENOSPC:
        return "磁盘已满";
    case EDQUOT:
        return "超出了磁盘配额";
    case EACCES:
    case EPERM:
        return "没有权限";
    case EROFS:
        return "文件系统是只读的";
    case ENOENT:
        return "没有这个文件或文件夹";
    case ENOTDIR:
        return "路径中有一段不是文件夹";
    case EISDIR:
        return "这是一个文件夹";
    case EFBIG:
        return "文件超出了允许的大小";
    case EIO:
        return "读写出错";
    case ENAMETOOLONG:
        return "路径太长";
    case ELOOP:
        return "符号链接太多层";
    default:
        return std::strerror(error);
    }
}

ReadBytes read_text(std::string_view text)
{
    // The lambda holds its own copy of the view and shrinks it as it copies. Successive calls
    // therefore continue where the last one stopped and return 0 once it is empty. The viewed text
    // must outlive the reader.
    return [text](char* data, std::size_t size) mutable {
        const std::size_t count = std::min(size, text.size());
        std::memcpy(data, text.data(), count);
        text.remove_prefix(count);
        return count;
    };
}

std::optional<std::string> with_file(
    const std::filesystem::path& path, const std::function<void(const ReadBytes&, std::size_t size)>& use)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return failed("无法打开", path, errno);
    // fstat runs on the descriptor already opened, so the status checked belongs to the file being
    // read.
    struct stat status { };
    if (::fstat(file.get(), &status) != 0)
        return failed("无法打开", path, errno);
    if (S_ISDIR(status.st_mode))
        return failed("无法打开", path, EISDIR);
    // Only a regular file's st_size is passed on as its size; a pipe or device gets 0.
    const std::size_t size = S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
    use(
        [&file](char* data, std::size_t size) -> std::size_t {
            // read(2) is retried on EINTR. Any other error returns 0, which the reader takes as
            // the end of the input.
            for (;;) {
                const ssize_t count = ::read(file.get(), data, size);
                if (count >= 0)
                    return static_cast<std::size_t>(count);
                if (errno != EINTR)
                    return 0;
            }
        },
        size);
    return std::nullopt;
}

std::optional<std::string> save_atomically(
    const std::filesystem::path& path, const std::function<bool(const WriteBytes&)>& produce)
{
    std::filesystem::path target = path;
    std::error_code link_error;
    // A symbolic link is resolved so that the rename replaces its target rather than the link. If
    // canonical fails, the path is used as given.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, link_error))) {
        const std::filesystem::path resolved = std::filesystem::canonical(path, link_error);
        if (!link_error)
            target = resolved;
    }
    // A path such as "dir/" has no file name to save under.
    if (target.filename().empty())
        return failed("无法保存", path, EISDIR);
    // A bare name gets "./" so that parent_path() names a folder for the temporary file and for
    // the final folder sync.
    if (target.parent_path().empty())
        target = std::filesystem::path(".") / target;

    struct stat old { };
    // ENOENT means a new file is being created. Any other stat failure stops the save before
    // anything is created.
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (!replacing && errno != ENOENT)
        return failed("无法保存", path, errno);
    if (replacing && S_ISDIR(old.st_mode))
        return failed("无法保存", path, EISDIR);

    std::filesystem::path temporary;
    int error = 0;
    Descriptor file(create_temporary(target, temporary, error));
    if (file.get() < 0)
        return failed("无法保存", path, error);
    // Every failure after the temporary file exists removes it, so the old file is left untouched.
    const auto abandon = [&](int reason) {
        ::unlink(temporary.c_str());
        return failed("无法保存", path, reason);
    };
    if (replacing) {
        // The owner only where the process may give it (root, or the same user); the mode always.
        [[maybe_unused]] const int owner_kept = ::fchown(file.get(), old.st_uid, old.st_gid);
        // The mask copies the permission bits together with the set-id and sticky bits. Failing to
        // copy them abandons the save.
        if (::fchmod(file.get(), old.st_mode & 07777) != 0)
            return abandon(errno);
    }
    // write_all fills `error` when a write fails. A produce that returns false without a failed
    // write leaves `error` at 0, which is reported as EIO.
    const bool written = produce([&](std::string_view bytes) { return write_all(file.get(), bytes, error); });
    if (!written)
        return abandon(error != 0 ? error : EIO);
    // The contents are flushed before the rename, so the target name never moves onto a file whose
    // data is still only in memory.
    if (::fsync(file.get()) != 0)
        return abandon(errno);
    if (const int closed = file.close(); closed != 0)
        return abandon(closed);
    // Renaming within one folder replaces the target in a single step. This is why the temporary
    // file is created beside the target.
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return abandon(errno);
    // The rename itself lasts once the folder is synced. The file is in place by now, whatever this says.
    Descriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return std::nullopt;
}

} // namespace kestrin::plan

// Saving atomically: a new file gets the umask's permissions, a replaced one keeps its own, a link is
// followed; and every failure leaves the old file whole with no temporary file behind: a file-size limit
// (RLIMIT_FSIZE, which fails write(2) as a full disk does), a read-only folder, a folder that does not exist,
// a writer that gives up half-way. The failures that need another limit or user run in a child process.
#include "plan/file_io.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrin::plan;
namespace fs = std::filesystem;

namespace {

class Folder {
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "kestrin-save-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        path_ = pattern;
        // Another user may pass through, for the test that saves as one.
        fs::permissions(path_, fs::perms(0755));
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::permissions(path_, fs::perms(0755), ignored);
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

    // The names in the folder, sorted: no temporary file may be left.
    [[nodiscard]] std::vector<std::string> names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, std::string_view text, unsigned mode)
{
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, fs::perms(mode));
}

unsigned mode_of(const fs::path& path)
{
    return static_cast<unsigned>(fs::status(path).permissions()) & 07777;
}

// Saves `text` in pieces of 100 bytes.
std::optional<std::string> save_text(const fs::path& path, const std::string& text)
{
    return save_atomically(path, [&](const WriteBytes& write) {
        for (std::size_t at = 0; at < text.size(); at += 100)
            if (!write(std::string_view(text).substr(at, 100)))
                return false;
        return true;
    });
}

// Runs `save` in a child process after `prepare`, and gives back what it said ("(saved)" when it saved).
std::string in_child(const std::function<void()>& prepare, const std::function<std::optional<std::string>()>& save)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        prepare();
        const std::string said = save().value_or("(saved)");
        [[maybe_unused]] const auto written = ::write(pipe_ends[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t count; (count = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(count));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return said;
}

const std::string old_text = "the old plan\n";
const std::string new_text(5000, 'n');

} // namespace

TEST(SaveAtomically, ANewFileHasTheUmasksPermissions)
{
    Folder folder;
    const fs::path path = folder.path() / "plan.kplan";
    const mode_t old_mask = ::umask(027);
    const auto refusal = save_text(path, new_text);
    ::umask(old_mask);
    ASSERT_FALSE(refusal) << *refusal;
    EXPECT_EQ(contents(path), new_text);
    EXPECT_EQ(mode_of(path), 0640u);
    EXPECT_EQ(folder.names(), std::vector<std::string> { "plan.kplan" });
}

TEST(SaveAtomically, AReplacedFileKeepsItsPermissions)
{
    Folder folder;
    const fs::path path = folder.path() / "plan.kplan";
    write_file(path, old_text, 0604);
    const auto refusal = save_text(path, new_text);
    ASSERT_FALSE(refusal) << *refusal;
    EXPECT_EQ(contents(path), new_text);
    EXPECT_EQ(mode_of(path), 0604u);
    EXPECT_EQ(folder.names(), std::vector<std::string> { "plan.kplan" });
}

TEST(SaveAtomically, ALinkIsFollowedAndStaysALink)
{
    Folder folder;
    const fs::path target = folder.path() / "real.kplan";
    const fs::path link = folder.path() / "plan.kplan";
    write_file(target, old_text, 0600);
    fs::create_symlink("real.kplan", link);
    ASSERT_FALSE(save_text(link, new_text));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(contents(target), new_text);
    EXPECT_EQ(mode_of(target), 0600u);
    EXPECT_EQ(folder.names(), (std::vector<std::string> { "plan.kplan", "real.kplan" }));
}

TEST(SaveAtomically, AFailedWriteLeavesTheOldFileWhole)
{
    Folder folder;
    const fs::path path = folder.path() / "plan.kplan";
    write_file(path, old_text, 0644);
    // A file may not grow past 1000 bytes: write(2) fails half-way with EFBIG, as it would with ENOSPC on a
    // full disk, and the save must notice.
    const std::string said = in_child(
        [] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit { 1000, 1000 };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        },
        [&] { return save_text(path, new_text); });
    EXPECT_EQ(said, "无法保存“" + path.string() + "”：文件超出了允许的大小");
    EXPECT_EQ(contents(path), old_text);
    EXPECT_EQ(folder.names(), std::vector<std::string> { "plan.kplan" });
}

TEST(SaveAtomically, AReadOnlyFolderLeavesTheOldFileWhole)
{
    Folder folder;
    const fs::path inner = folder.path() / "read-only";
    fs::create_directory(inner);
    const fs::path path = inner / "plan.kplan";
    write_file(path, old_text, 0644);
    fs::permissions(inner, fs::perms(0555));
    // Root writes into any folder: the save runs as nobody, as a user would.
    const std::string said = in_child(
        [] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(1);
        },
        [&] { return save_text(path, new_text); });
    EXPECT_EQ(said, "无法保存“" + path.string() + "”：没有权限");
    EXPECT_EQ(contents(path), old_text);
    fs::permissions(inner, fs::perms(0755));
    EXPECT_EQ(fs::directory_iterator(inner)->path().filename(), "plan.kplan");
    EXPECT_EQ(std::distance(fs::directory_iterator(inner), fs::directory_iterator()), 1);
}

TEST(SaveAtomically, AWriterThatGivesUpLeavesTheOldFileWhole)
{
    Folder folder;
    const fs::path path = folder.path() / "plan.kplan";
    write_file(path, old_text, 0644);
    const auto refusal = save_atomically(path, [](const WriteBytes& write) { return write("half") && false; });
    EXPECT_EQ(refusal, "无法保存“" + path.string() + "”：读写出错");
    EXPECT_EQ(contents(path), old_text);
    EXPECT_EQ(folder.names(), std::vector<std::string> { "plan.kplan" });
}

TEST(SaveAtomically, AFolderThatDoesNotExistIsSaid)
{
    Folder folder;
    const fs::path path = folder.path() / "none" / "plan.kplan";
    EXPECT_EQ(save_text(path, new_text), "无法保存“" + path.string() + "”：没有这个文件或文件夹");
    const fs::path folder_as_file = folder.path() / "plan.kplan";
    write_file(folder_as_file, old_text, 0644);
    EXPECT_EQ(save_text(folder_as_file / "x.kplan", new_text),
        "无法保存“" + (folder_as_file / "x.kplan").string() + "”：路径中有一段不是文件夹");
    EXPECT_EQ(contents(folder_as_file), old_text);
}

// A file's name comes from the user and goes into a line on a terminal: quoted in one line, with what could
// break the line or drive the terminal escaped, whether opening or saving fails.
TEST(FileRefusals, QuoteTheNameInOneLineThatCannotDriveATerminal)
{
    Folder folder;
    const fs::path missing = folder.path() / "a\nb\x1B[2J\xFF.kplan";
    const std::string shown = folder.path().string() + "/a\\nb\\x1B[2J\xEF\xBF\xBD.kplan";
    EXPECT_EQ(
        with_file(missing, [](const ReadBytes&, std::size_t) {}), "无法打开“" + shown + "”：没有这个文件或文件夹");
    EXPECT_EQ(save_text(folder.path() / "none" / "a\tb.kplan", new_text),
        "无法保存“" + folder.path().string() + "/none/a\\tb.kplan”：没有这个文件或文件夹");
}

// kestrin's command line through the real executable, as a user runs it: without a display (DISPLAY and
// WAYLAND_DISPLAY unset, the xcb plugin asked for), so anything that opened one would fail loudly. What
// each mode prints is checked in-process (tests/unit/modes_test.cpp) and against Python's ipaddress
// (oracle_test.py); here, what only the process shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct KestrinRun {
    int status;
    std::string out;
    std::string errors;
};

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream file(path);
    return { std::istreambuf_iterator<char>(file), {} };
}

// Runs a shell command line with kestrin's path in $K, in a fresh temporary folder $T, in the environment
// `environment` sets up (env's arguments).
KestrinRun run_shell_in(const std::string& environment, const std::string& script)
{
    char folder[] = "/tmp/kestrin-cli-XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    const std::string command = "env " + environment + " K=" KESTRIN_PATH " T=" + std::string(folder) + " bash -c '"
        + script + "' 2> " + folder + "/errors";
    FILE* pipe = popen(command.c_str(), "r");
    KestrinRun run {};
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = read_file(std::string(folder) + "/errors");
    std::filesystem::remove_all(folder);
    return run;
}

// Without a display, with the xcb plugin asked for: anything that opened one would fail loudly.
KestrinRun run_shell(const std::string& script)
{
    return run_shell_in("-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb", script);
}

std::size_t lines_in(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}

// Every command-line mode, the usage, the version and a refusal: the dynamic loader's own record of the
// process lists the C library and nothing of Qt, xcb or the shared C++ runtime, which kestrin carries inside.
TEST(CommandLine, LoadsNoToolkitInAnyMode)
{
    const std::vector<std::string> runs
        = { "--print 192.168.1.77/26", "--print --json -", "--split 26 10.0.0.0/16", "--hosts 120,50 10.0.0.0/24",
              "--range 10.0.0.1 10.0.0.9", "--aggregate -", "--help", "--version", "--print 300.1.1.1", "--frob" };
    for (const std::string& arguments : runs) {
        SCOPED_TRACE(arguments);
        const KestrinRun run = run_shell("echo 10.0.0.1 | LD_DEBUG=files LD_DEBUG_OUTPUT=$T/loaded $K " + arguments
            + " > /dev/null; cat $T/loaded.*");
        EXPECT_NE(run.out.find("libc.so"), std::string::npos) << "no loader record:\n" << run.out;
        EXPECT_EQ(run.out.find("libQt"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("libxcb"), std::string::npos) << run.out;
#ifndef KESTRIN_SANITIZED
        EXPECT_EQ(run.out.find("libstdc++.so"), std::string::npos) << run.out;
#endif
    }
}

// A reader that stops early (head) ends even a split of 2^31 rows at once, quietly, also where the parent
// ignores SIGPIPE; the first row came out before the rest was made.
TEST(CommandLine, EndsQuietlyWhenItsReaderGoesAway)
{
    for (const std::string ignore : { "", "trap \"\" PIPE; " }) {
        SCOPED_TRACE(ignore);
        const KestrinRun run
            = run_shell(ignore + "$K --split 32 --json 0.0.0.0/1 | head -n 1; echo \"${PIPESTATUS[0]}\"");
        EXPECT_EQ(run.out,
            "{\"subnet\":\"0.0.0.0/32\",\"first_host\":\"0.0.0.0\",\"last_host\":\"0.0.0.0\","
            "\"broadcast\":\"0.0.0.0\",\"addresses\":1}\n141\n");
        EXPECT_EQ(run.errors, "");
    }
}

TEST(CommandLine, ReadsStandardInputAndRefusesOnStandardError)
{
    const KestrinRun batch = run_shell("printf \"10.0.0.1\\n300.1.1.1\\n\" | $K --print --json -");
    EXPECT_EQ(batch.status, 1);
    EXPECT_TRUE(batch.out.starts_with("{\"address\":\"10.0.0.1\",\"mask_length\":8,")) << batch.out;
    EXPECT_EQ(batch.errors, "kestrin: 第 2 行: 八位组大于 255 \"300.1.1.1\"\n");

    const KestrinRun refused = run_shell("$K --split 20 10.0.0.0/24");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.errors, "kestrin: 子网长度短于网络的掩码长度 \"20\"\n");

    const KestrinRun closed = run_shell("$K --print 10.0.0.1 >&-");
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.errors, "kestrin: 无法写入标准输出\n");
}

// With an address and Qt's own options the window starts, from its module: here offscreen, chosen by
// -platform against the environment's xcb, and still running when timeout stops it (status 124).
TEST(CommandLine, OpensTheWindowWithAnAddressAndQtsOptions)
{
#ifndef KESTRIN_WINDOW_BUILT
    GTEST_SKIP() << "built without the window";
#endif
    for (const char* arguments :
        { "-platform offscreen 10.1.2.3/26", "--platform offscreen -style=fusion \"10.1.2.3 255.0.0.0\"",
            "-style fusion -platform offscreen -reverse 10.1.2.3" }) {
        SCOPED_TRACE(arguments);
        const KestrinRun run = run_shell(std::string("timeout 3 $K ") + arguments);
        EXPECT_EQ(run.status, 124) << run.errors;
        EXPECT_EQ(run.out, "");
    }
}

// The window is a program of its own, which kestrin becomes (exec): the process that was started as kestrin
// runs kestrin-window, with the start address and Qt's options it was given.
TEST(CommandLine, BecomesTheWindowProgram)
{
#ifndef KESTRIN_WINDOW_BUILT
    GTEST_SKIP() << "built without the window";
#else
    const KestrinRun run = run_shell("$K -platform offscreen -style fusion 10.1.2.3/26 & pid=$!; "
                                     "for i in $(seq 100); do exe=$(readlink /proc/$pid/exe); "
                                     "case $exe in *kestrin-window) break;; esac; sleep 0.1; done; "
                                     "echo \"$exe\"; tr \"\\0\" \" \" < /proc/$pid/cmdline; echo; kill $pid");
    EXPECT_TRUE(run.out.starts_with(std::filesystem::path(KESTRIN_WINDOW_PATH).string() + "\n")) << run.out;
    EXPECT_NE(run.out.find(" -platform offscreen -style fusion 10.1.2.3/26 \n"), std::string::npos) << run.out;
#endif
}

// Over ssh, say: no display, and no platform chosen. Qt would abort with a core dump; kestrin says in one
// line that there is no display and that --print needs none.
TEST(CommandLine, SaysThatThereIsNoDisplayWhereNoWindowCanOpen)
{
    for (const char* arguments : { "", "10.0.0.1", "-style fusion 10.0.0.1/24" }) {
        SCOPED_TRACE(arguments);
        const KestrinRun run
            = run_shell_in("-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", std::string("$K ") + arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(lines_in(run.errors), 1U) << run.errors;
        EXPECT_TRUE(run.errors.starts_with("kestrin: ")) << run.errors;
        EXPECT_NE(run.errors.find("--print"), std::string::npos) << run.errors;
    }
}

// A line of megabytes, or of a gigabyte without a line break, is refused by its number in one short line,
// and the lines after it are answered.
TEST(CommandLine, RefusesAnOverlongLineInOneShortMessage)
{
    const KestrinRun run = run_shell("{ echo 10.0.0.1; head -c 5000000 /dev/zero | tr \"\\0\" a; "
                                     "printf \"\\n10.0.0.2\\n\"; } | $K --print --json -");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lines_in(run.out), 2U);
    EXPECT_NE(run.out.find("\"address\":\"10.0.0.2\""), std::string::npos);
    EXPECT_EQ(lines_in(run.errors), 1U);
    EXPECT_TRUE(run.errors.starts_with("kestrin: 第 2 行: ")) << run.errors.substr(0, 200);
    EXPECT_LT(run.errors.size(), 500U);
    EXPECT_NE(run.errors.find("aaa…\"\n"), std::string::npos) << run.errors.substr(0, 500);
}

// A read error on standard input (a directory, a closed descriptor) ends the run in one line, status 1, after
// what was answered: --print keeps its answers; a list mode, which answers only after all its input, prints
// nothing rather than half an answer.
TEST(CommandLine, ReportsAReadErrorOnStandardInput)
{
    struct Case {
        std::string command;
        std::string out;
        std::string reason;
    };
    const Case cases[] = {
        { "$K --aggregate - < /", "", "Is a directory" },
        { "$K --overlaps 10.0.0.0/8 - < /", "", "Is a directory" },
        { "$K --exclude 10.0.0.0/8 0.0.0.0/0 - <&-", "", "Bad file descriptor" },
        { "$K --print 10.0.0.1/26 - 10.0.0.2 < /", "主机 IP: 10.0.0.1/26\n", "Is a directory" },
        { "$K --print --json - <&-", "", "Bad file descriptor" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const KestrinRun run = run_shell(c.command);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.starts_with(c.out)) << run.out;
        EXPECT_EQ(lines_in(run.out), c.out.empty() ? 0U : 19U) << run.out;
        EXPECT_EQ(run.errors, "kestrin: 无法读取标准输入: " + c.reason + "\n");
    }
}

// Eight runs side by side write refusals and rows into one pipe: every line comes out whole, as each was
// written in one piece no longer than the pipe keeps whole (PIPE_BUF).
TEST(CommandLine, KeepsTheLinesOfRunsSideBySideWhole)
{
    const KestrinRun run = run_shell("{ for i in 1 2 3 4 5 6 7 8; do "
                                     "{ yes x | head -n 4000 | $K --aggregate -; "
                                     "$K --split 26 --json 10.0.0.0/13; } & done; wait; } 2>&1 | cat");
    const std::string refusal_end = " 行: 无效的地址 \"x\"";
    const std::string row_start = "{\"subnet\":\"10.";
    std::size_t refusals = 0;
    std::size_t rows = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = run.out.substr(start, end - start);
        if (line.starts_with("kestrin: 第 ") && line.ends_with(refusal_end)
            && line.find("kestrin", 1) == std::string::npos)
            ++refusals;
        else if (line.starts_with(row_start) && line.ends_with(",\"addresses\":64}")
            && line.find('{', 1) == std::string::npos)
            ++rows;
        else
            ADD_FAILURE() << "a line cut or mixed: " << line.substr(0, 300);
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_EQ(start, run.out.size());
    EXPECT_EQ(refusals, 8U * 4000U);
    EXPECT_EQ(rows, 8U * 8192U);
}

// What one mode writes as CIDR blocks, another reads: every block of split, hosts, range, aggregate, exclude
// and overlaps, the whole space of both families among them, is taken by --aggregate and --overlaps.
TEST(CommandLine, ReadsBackEveryBlockItWrites)
{
    const char* producers[] = {
        "$K --split 1 --csv 0.0.0.0/0 | cut -d , -f 1",
        "$K --split 0 --csv 0.0.0.0/0 | cut -d , -f 1",
        "$K --split 2 --csv ::/0 | cut -d , -f 1",
        "$K --hosts 1000,10 --csv 0.0.0.0/0 | cut -d , -f 2,7 | tr , \"\\n\"",
        "$K --range 0.0.0.0 255.255.255.255",
        "$K --range :: ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
        "$K --range 10.0.0.1 10.0.2.77",
        "$K --aggregate 0.0.0.0/1 128.0.0.0/1 ::/1 8000::/1",
        "$K --exclude 10.0.0.0/8,fc00::/7 0.0.0.0/0 ::/0",
        "$K --overlaps --csv 0.0.0.0/0 10.0.0.0/8 ::/0 ::/0 | cut -d , -f 1,3 | tr , \"\\n\"",
    };
    for (const char* producer : producers) {
        for (const std::string reader : { "--aggregate", "--overlaps" }) {
            SCOPED_TRACE(std::string(producer) + " | kestrin " + reader);
            // A CSV heading's keys are no blocks: comments to the reader.
            const KestrinRun run = run_shell(std::string(producer) + " | sed \"s/^[a-z]/# &/\" > $T/blocks; $K "
                + reader + " - < $T/blocks > /dev/null; echo $?; grep -c \"^[0-9:]\" $T/blocks");
            EXPECT_EQ(run.errors, "");
            const std::string status = run.out.substr(0, run.out.find('\n'));
            EXPECT_TRUE(status == "0" || (reader == "--overlaps" && status == "1")) << status;
            EXPECT_GE(std::stoul(run.out.substr(run.out.find('\n') + 1)), 1U) << run.out;
        }
    }
}

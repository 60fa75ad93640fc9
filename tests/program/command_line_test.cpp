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

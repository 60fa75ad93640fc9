// kestrin's command line through the real executable. Every run has no display (DISPLAY and
// WAYLAND_DISPLAY unset, the xcb plugin asked for), so anything that opened one would fail loudly.
#include "tests/support/reference_arithmetic.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using kestrin::reference::dotted;
namespace reference = kestrin::reference;

namespace {

// status is the exit code, or -1 when the process ended without exiting normally; out is
// everything kestrin wrote to standard output and errors everything it wrote to standard error.
struct KestrinRun {
    int status;
    std::string out;
    std::string errors;
};

// Runs kestrin with `arguments`, already quoted for the shell.
KestrinRun run_kestrin(const std::string& arguments, const std::string& prefix = {})
{
    // mkstemp replaces the trailing XXXXXX in place, so the name has to be a writable array rather
    // than a pointer to a literal.
    char errors_name[] = "/tmp/kestrin-cli-err-XXXXXX";
    const int errors_file = mkstemp(errors_name);
    EXPECT_GE(errors_file, 0);
    // Only the name is needed: the shell's redirection below writes standard error into the file,
    // so the descriptor is closed at once.
    close(errors_file);
    // prefix comes before the executable so that a command such as "timeout 3" wraps kestrin.
    // Standard error goes to the file, which leaves the pipe carrying standard output alone.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " + prefix + " " + KESTRIN_PATH
        + " " + arguments + " 2> " + errors_name;
    FILE* pipe = popen(command.c_str(), "r");
    KestrinRun run {};
    char buffer[4096];
    // fread returns 0 at end of file, which ends the loop; out then holds every byte, including
    // any NUL bytes.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    // A run killed by a signal gives -1. timeout's 124 is its own normal exit, so it arrives here
    // unchanged.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The error file is read only after pclose has waited for the process, so it is complete.
    std::ifstream errors(errors_name);
    run.errors.assign(std::istreambuf_iterator<char>(errors), {});
    std::remove(errors_name);
    return run;
}

}

TEST(CommandLine, PrintsTheResultsOfEachAddressForm)
{
    struct Case {
        std::string arguments;
        std::string first_line;
    };
    const std::vector<Case> cases = {
        { "--print 192.168.1.77", "主机 IP: 192.168.1.77/24\n" }, // the natural length of class C
        { "--print 172.16.5.9", "主机 IP: 172.16.5.9/16\n" },
        { "--print ' 010.001.0.7/26 '", "主机 IP: 10.1.0.7/26\n" },
        { "--print '192.168.1.77 255.255.255.192'", "主机 IP: 192.168.1.77/26\n" },
        { "--print '192.168.1.77\t255.255.255.255'", "主机 IP: 192.168.1.77/32\n" },
        { "192.168.1.77/26 --print", "主机 IP: 192.168.1.77/26\n" },
        { "--print -- 1.2.3.4/1", "主机 IP: 1.2.3.4/1\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const KestrinRun run = run_kestrin(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.errors, "");
        EXPECT_TRUE(run.out.starts_with(c.first_line)) << run.out;
        EXPECT_TRUE(run.out.ends_with("\n"));
    }
    const KestrinRun run = run_kestrin("--print 192.168.1.77/26");
    // For /26 the low 6 bits are cleared: 77 & 192 = 64, so the subnet is .64 and the broadcast is
    // 64 + 63 = .127.
    EXPECT_NE(run.out.find("\n子网: 192.168.1.64/26\n广播地址: 192.168.1.127\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n当前主机范围: 192.168.1.65 到 192.168.1.126\n"), std::string::npos) << run.out;
}

TEST(CommandLine, PrintsJsonThatAgreesWithPlainIntegerArithmetic)
{
    struct Case {
        std::uint32_t address;
        int length;
    };
    // The lengths include 31 and 32, where the first and last host follow their own rule, and the
    // cases include the all-zero and all-one addresses.
    const Case cases[] = { { 0xC0A8014D, 26 }, { 0xC0A8014D, 20 }, { 0xC0A8014D, 31 }, { 0xC0A8014D, 32 },
        { 0x0A010203, 8 }, { 0xAC100509, 1 }, { 0x7F000001, 30 }, { 0x00000000, 31 }, { 0xFFFFFFFF, 32 } };
    for (const Case& c : cases) {
        const std::string cidr = dotted(c.address) + "/" + std::to_string(c.length);
        SCOPED_TRACE(cidr);
        const KestrinRun run = run_kestrin("--print --json " + cidr);
        ASSERT_EQ(run.status, 0) << run.errors;
        const auto json = nlohmann::json::parse(run.out);
        const reference::HostRange hosts = reference::host_range(c.address, c.length);
        EXPECT_EQ(json["cidr"], cidr);
        EXPECT_EQ(json["mask"], dotted(reference::mask_of(c.length)));
        EXPECT_EQ(json["subnet"], dotted(reference::subnet_of(c.address, c.length)));
        EXPECT_EQ(json["broadcast"], dotted(reference::broadcast_of(c.address, c.length)));
        EXPECT_EQ(json["first_host"], dotted(hosts.first));
        EXPECT_EQ(json["last_host"], dotted(hosts.last));
        // A negative count means the length is shorter than the class's natural length, a
        // supernet, whose host count the JSON gives as null.
        const int subnet_bits = c.length - 8 * reference::class_number_of(reference::octet_of(c.address, 0));
        if (subnet_bits < 0) {
            EXPECT_TRUE(json["max_hosts"].is_null());
        } else {
            EXPECT_EQ(json["host_bits"], 32 - c.length);
            // For /26 this gives 2^6 - 2 = 62. /31 and /32 give 0. The shift is done in 64 bits so
            // that a shift of 31 stays in range.
            EXPECT_EQ(json["max_hosts"], c.length >= 31 ? 0 : (std::int64_t { 1 } << (32 - c.length)) - 2);
        }
    }
}

// Every refusal is one line on standard error, exit status 2 and nothing on standard output.
// "--print=" is not read as an option with a value, and the address after Qt's -style option is
// still checked.
TEST(CommandLine, RefusesABadArgumentWithOneLineAndStatusTwo)
{
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        { "300.1.1.1", "kestrin: 无效的地址 \"300.1.1.1\"\n" },
        { "--print 1.2.3.4/33", "kestrin: 无效的地址 \"1.2.3.4/33\"\n" },
        { "'1.2.3.4 255.0.255.0'", "kestrin: 无效的地址 \"1.2.3.4 255.0.255.0\"\n" },
        { "''", "kestrin: 无效的地址 \"\"\n" },
        { "1.2.3.4 5.6.7.8", "kestrin: 多余的参数 \"5.6.7.8\"\n" },
        { "--frob 1.2.3.4", "kestrin: 未知的选项 \"--frob\"\n" },
        { "-x", "kestrin: 未知的选项 \"-x\"\n" },
        { "--print=1.2.3.4", "kestrin: 未知的选项 \"--print=1.2.3.4\"\n" },
        { "--json 1.2.3.4", "kestrin: 选项须与 --print 同用 \"--json\"\n" },
        { "--print", "kestrin: 选项缺少地址 \"--print\"\n" },
        { "--print --json", "kestrin: 选项缺少地址 \"--print\"\n" },
        { "-style fusion 1.5", "kestrin: 无效的地址 \"1.5\"\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const KestrinRun run = run_kestrin(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors, c.message);
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandLine, PrintsTheUsageAndTheVersion)
{
    // --help wins even over an invalid address.
    for (const char* option : { "--help", "-h", "--help 300.1.1.1" }) {
        SCOPED_TRACE(option);
        const KestrinRun run = run_kestrin(option);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.starts_with("用法：kestrin [选项] [地址]\n")) << run.out;
        EXPECT_NE(run.out.find("--print"), std::string::npos);
        EXPECT_EQ(run.errors, "");
    }
    for (const char* option : { "--version", "-v" }) {
        SCOPED_TRACE(option);
        const KestrinRun run = run_kestrin(option);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "Kestrin 子网掩码计算器 版本 1.0.0.6\n");
    }
}

// With an address and Qt's own options, the window starts: here offscreen, chosen by -platform against the
// environment's xcb, and still running when timeout stops it (status 124).
TEST(CommandLine, OpensTheWindowWithAnAddressAndQtsOptions)
{
    // Qt's options are given with one or two dashes and as -style=fusion. The -platform option
    // overrides the environment's xcb plugin.
    for (const char* arguments :
        { "-platform offscreen 10.1.2.3/26", "--platform offscreen -style=fusion '10.1.2.3 255.0.0.0'",
            "-style fusion -platform offscreen -reverse 10.1.2.3" }) {
        SCOPED_TRACE(arguments);
        const KestrinRun run = run_kestrin(arguments, "timeout 3");
        EXPECT_EQ(run.status, 124) << run.errors;
        EXPECT_EQ(run.out, "");
    }
}

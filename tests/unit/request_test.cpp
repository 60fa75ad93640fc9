// What the arguments ask for, and the one line that refuses a bad command line before anything runs.
#include "cli/request.h"

#include "cli/messages.h"
#include "cli_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrin;
using namespace kestrin::testing;

namespace {

cli::Request read(const std::vector<std::string>& arguments)
{
    // The strings stay in arguments, owned by the caller, for the whole call, so the pointers stay
    // valid. No program name comes first, so each entry is an argument the user gave.
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    return cli::read_request(pointers);
}

// The request of this type, which the test fails without.
template<typename Type> Type read_as(const std::vector<std::string>& arguments)
{
    const cli::Request request = read(arguments);
    const auto* typed = std::get_if<Type>(&request);
    // The index shows which alternative was read instead.
    EXPECT_NE(typed, nullptr) << "request #" << request.index();
    // A default Type lets the test go on after the failure is recorded.
    return typed != nullptr ? *typed : Type {};
}

}

TEST(ReadCommandLine, RefusesABadCommandLineWithOneLineNamingTheArgument)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        { { "300.1.1.1" }, "八位组大于 255 \"300.1.1.1\"" },
        { { "1.2.3.4", "5.6.7.8" }, "多余的参数 \"5.6.7.8\"" },
        { { "-" }, "无效的地址 \"-\"" },
        { { "--frob", "1.2.3.4" }, "未知的选项 \"--frob\"" },
        { { "-x" }, "未知的选项 \"-x\"" },
        { { "--print=1.2.3.4" }, "未知的选项 \"--print=1.2.3.4\"" },
        { { "--help", "--frob" }, "未知的选项 \"--frob\"" },
        { { "--json", "1.2.3.4" },
            "选项须与 --print、--split、--hosts、--range、--aggregate、--overlaps、--exclude 或 --plan 同用 "
            "\"--json\"" },
        { { "--print" }, "选项缺少地址 \"--print\"" },
        { { "--print", "1.2.3.4/33" }, "IPv4 前缀长度大于 32 \"1.2.3.4/33\"" },
        { { "--print", "1.2.3.4", "1.2.3" }, "IPv4 地址须为以点分隔的四个八位组 \"1.2.3\"" },
        { { "--print", "-", "-" }, "多余的参数 \"-\"" },
        { { "--print", "1.2.3.4", "--split", "24" }, "选项不能同用 \"--split\"" },
        { { "--split" }, "选项缺少值 \"--split\"" },
        { { "--split", "0", "10.0.0.0/8" }, "子网长度短于网络的掩码长度 \"0\"" },
        { { "--split", "33", "10.0.0.0/8" }, "无效的子网长度 \"33\"" },
        { { "--split", "+9", "10.0.0.0/8" }, "无效的子网长度 \"+9\"" },
        { { "--split=x", "10.0.0.0/8" }, "无效的子网长度 \"x\"" },
        { { "--split", "20", "10.0.0.0/24" }, "子网长度短于网络的掩码长度 \"20\"" },
        { { "--split", "20" }, "选项缺少网络 \"--split\"" },
        { { "--split", "20", "10.0.0.0", "11.0.0.0" }, "多余的参数 \"11.0.0.0\"" },
        { { "--split", "20", "-" }, "无效的地址 \"-\"" },
        { { "--hosts", "10,0", "10.0.0.0/24" }, "无效的主机数 \"0\"" },
        { { "--hosts", "10,,2", "10.0.0.0/24" }, "无效的主机数 \"\"" },
        { { "--hosts", "-5", "10.0.0.0/24" }, "无效的主机数 \"-5\"" },
        { { "--hosts", "4294967295", "10.0.0.0/24" }, "无效的主机数 \"4294967295\"" },
        { { "--hosts", "10" }, "选项缺少网络 \"--hosts\"" },
        { { "--range", "10.0.0.1" }, "选项缺少地址 \"--range\"" },
        { { "--range", "10.0.0.1", "10.0.0.2", "10.0.0.3" }, "多余的参数 \"10.0.0.3\"" },
        { { "--range", "10.0.0.1/24", "10.0.0.2" }, "范围的两端须为不带前缀长度或掩码的地址 \"10.0.0.1/24\"" },
        { { "--range", "10.0.0.9", "10.0.0.1" }, "起始地址在结束地址之后 \"10.0.0.9\"" },
        { { "--aggregate" }, "选项缺少地址 \"--aggregate\"" },
        { { "--aggregate", "10.0.0.1/24" }, "主机位不为 0 \"10.0.0.1/24\"" },
        { { "--aggregate", "10.0.0.0/24", "x" }, "无效的地址 \"x\"" },
        { { "-style", "fusion", "1.5" }, "IPv4 地址须为以点分隔的四个八位组 \"1.5\"" },
        { { "2001:db8::1" }, "窗口只计算 IPv4 地址；IPv6 地址请用 --print \"2001:db8::1\"" },
        { { "--print", "2001:db8::1::" }, "IPv6 地址中只能有一个 :: \"2001:db8::1::\"" },
        { { "--print", "2001:db8::12345" }, "IPv6 地址的组须为 1 到 4 位十六进制数字 \"2001:db8::12345\"" },
        { { "--print", "1:2:3:4:5:6:7:8:9" }, "IPv6 地址须为八组（:: 至少代表一组） \"1:2:3:4:5:6:7:8:9\"" },
        { { "--print", "::ffff:01.2.3.4" }, "IPv6 地址末尾的 IPv4 部分无效 \"::ffff:01.2.3.4\"" },
        { { "--print", "2001:db8::/129" }, "IPv6 前缀长度大于 128 \"2001:db8::/129\"" },
        { { "--print", "2001:db8:: ffff:ffff::" }, "IPv6 地址中只能有一个 :: \"2001:db8:: ffff:ffff::\"" },
        { { "--print", "2001:db8:: 255.255.0.0" }, "IPv6 地址末尾的 IPv4 部分无效 \"2001:db8:: 255.255.0.0\"" },
        { { "--print", "fe80::1%" }, "无效的区域 \"fe80::1%\"" },
        { { "--split", "64", "fe80::%eth0/10" }, "只有 --print 接受带区域（%）的地址 \"fe80::%eth0/10\"" },
        { { "--aggregate", "fe80::1%eth0" }, "只有 --print 接受带区域（%）的地址 \"fe80::1%eth0\"" },
        { { "--split", "129", "2001:db8::/64" }, "无效的子网长度 \"129\"" },
        { { "--split", "48", "2001:db8::/64" }, "子网长度短于网络的掩码长度 \"48\"" },
        { { "--hosts", "10", "2001:db8::/64" }, "--hosts 只划分 IPv4 网络；IPv6 网络请用 --split \"2001:db8::/64\"" },
        { { "--range", "10.0.0.1", "::1" }, "起始地址和结束地址须属同一地址族 \"::1\"" },
        { { "--range", "::2", "::1" }, "起始地址在结束地址之后 \"::2\"" },
        { { "--aggregate", "2001:db8::1/64" }, "主机位不为 0 \"2001:db8::1/64\"" },
        { { "--overlaps" }, "选项缺少地址 \"--overlaps\"" },
        { { "--exclude", "10.0.0.1/8", "10.0.0.0/8" }, "主机位不为 0 \"10.0.0.1/8\"" },
        { { "--exclude", "10.0.0.0/8,", "10.0.0.0/8" }, "地址为空 \"\"" },
        { { "--exclude", "10.0.0.0/8" }, "选项缺少地址 \"--exclude\"" },
        { { "--overlaps", "0.0.0.0 /0" }, "前缀长度前不能有空白 \"0.0.0.0 /0\"" },
        { { "--exclude", "10.0.0.0/8", "0.0.0.0\t/0" }, "前缀长度前不能有空白 \"0.0.0.0\\t/0\"" },
        // Each reason of its own, as the readers find it.
        { { "--print", "10.0.0.1 255.0.255.0" }, "子网掩码不连续（1 须全在 0 之前） \"10.0.0.1 255.0.255.0\"" },
        { { "--aggregate", "0001.2.3.4" }, "八位组多于三位数字 \"0001.2.3.4\"" },
        { { "--hosts", "10", "10.0.0.x" }, "八位组只能是十进制数字 \"10.0.0.x\"" },
        { { "--range", "::1", "::1/" }, "无效的前缀长度 \"::1/\"" },
        { { "--range", "::1", "::2%eth0" }, "只有 --print 接受带区域（%）的地址 \"::2%eth0\"" },
        { { "--overlaps", "1.2.3.4 255.255.255.0 x" }, "子网掩码后有多余的文字 \"1.2.3.4 255.255.255.0 x\"" },
        // The window keeps its scroll bar's lengths, 1 to 32; every other mode takes the whole space.
        { { "0.0.0.0/0" }, "窗口的掩码长度为 1 到 32；整个地址空间请用 --print \"0.0.0.0/0\"" },
        { { "10.0.0.1 0.0.0.0" }, "窗口的掩码长度为 1 到 32；整个地址空间请用 --print \"10.0.0.1 0.0.0.0\"" },
        { { "--split", "33", "0.0.0.0/0" }, "无效的子网长度 \"33\"" },
        // An option given twice is refused, never silently dropped; --exclude alone adds up.
        { { "--split", "26", "--split", "28", "10.0.0.0/24" }, "选项只能给一次 \"--split\"" },
        { { "--split=26", "10.0.0.0/24", "--split=28" }, "选项只能给一次 \"--split=28\"" },
        { { "--hosts", "10", "--hosts", "20", "10.0.0.0/24" }, "选项只能给一次 \"--hosts\"" },
        { { "--print", "--json", "10.0.0.1", "--json" }, "选项只能给一次 \"--json\"" },
        { { "--aggregate", "--csv", "-csv", "10.0.0.0/8" }, "选项只能给一次 \"-csv\"" },
        { { "--print", "--csv", "--json", "10.0.0.1" }, "选项不能同用 \"--json\"" },
        { { "--json", "--csv", "--range", "10.0.0.1", "10.0.0.2" }, "选项不能同用 \"--csv\"" },
        { { "--csv", "10.0.0.1" },
            "选项须与 --print、--split、--hosts、--range、--aggregate、--overlaps、--exclude 或 --plan 同用 "
            "\"--csv\"" },
        { { "--exclude", "10.0.0.0/8", "--exclude", "10.0.0.1/8", "10.0.0.0/7" }, "主机位不为 0 \"10.0.0.1/8\"" },
        // Plans: one file; --root only with --import; the planner's operands are files or networks.
        { { "--plan" }, "选项缺少文件 \"--plan\"" },
        { { "--plan", "a.kplan", "b.kplan" }, "多余的参数 \"b.kplan\"" },
        { { "--import", "a.txt", "--root", "10.0.0.1/33" }, "IPv4 前缀长度大于 32 \"10.0.0.1/33\"" },
        { { "--plan", "a.kplan", "--root", "10.0.0.0/8" }, "选项须与 --import 同用 \"--root\"" },
        { { "--root", "10.0.0.0/8" }, "选项须与 --import 同用 \"--root\"" },
        { { "--import", "--json", "a.txt" },
            "选项须与 --print、--split、--hosts、--range、--aggregate、--overlaps、--exclude 或 --plan 同用 "
            "\"--json\"" },
        { { "--planner", "--csv" },
            "选项须与 --print、--split、--hosts、--range、--aggregate、--overlaps、--exclude 或 --plan 同用 "
            "\"--csv\"" },
        { { "--planner", "10.0.0.0/33" }, "IPv4 前缀长度大于 32 \"10.0.0.0/33\"" },
        { { "--planner", "--plan", "a.kplan" }, "选项不能同用 \"--plan\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        // The refusal must read as this exact line: the prefix, the reason and the quoted
        // argument.
        EXPECT_EQ(read_as<cli::request::Refusal>(c.arguments).line, "kestrin: " + c.refusal);
        const CliRun run = run_cli(c.arguments);
        // A full run must exit with status 2, print nothing on standard output, and print the same
        // line followed by a newline on standard error.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.errors, "kestrin: " + c.refusal + "\n");
    }
}

TEST(ReadCommandLine, ReadsEachModeWithItsOptionsAnywhere)
{
    const auto split = read_as<cli::request::Split>({ "10.1.2.3/16", "--json", "--split=24" });
    EXPECT_EQ(split.format, cli::Format::json);
    EXPECT_EQ(split.network, cidr::AnyBlock(cidr::Block4 { 0x0A010000, 16 }));
    EXPECT_EQ(split.length, 24);

    // The single-dash -hosts is read as --hosts.
    const auto hosts = read_as<cli::request::Hosts>({ "-hosts", "120,50,1", "10.0.0.0" });
    EXPECT_EQ(hosts.counts, (std::vector<std::uint64_t> { 120, 50, 1 }));
    EXPECT_EQ(hosts.network, (cidr::Block4 { 0x0A000000, 8 })); // a plain address: its class's natural mask

    // A range whose start and end are the same address is accepted.
    const auto range = read_as<cli::request::Range>({ "--range", "10.0.0.1", "10.0.0.1" });
    EXPECT_EQ(range.span, cli::AnySpan(cidr::Span<cidr::Ipv4> { 0x0A000001u, 0x0A000001u }));

    const auto aggregate
        = read_as<cli::request::Aggregate>({ "--aggregate", "10.0.0.1", "-", "10.0.0.0 255.255.255.0" });
    ASSERT_EQ(aggregate.operands.size(), 3U);
    EXPECT_EQ(aggregate.operands[0].block, cidr::AnyBlock(cidr::Block4 { 0x0A000001, 32 })); // a plain address: itself
    EXPECT_EQ(aggregate.operands[1].block, std::nullopt);
    EXPECT_EQ(aggregate.operands[2].block, cidr::AnyBlock(cidr::Block4 { 0x0A000000, 24 }));

    const auto print = read_as<cli::request::Print>({ "-platform", "offscreen", "--print", "--", "192.168.1.77", "-" });
    ASSERT_EQ(print.operands.size(), 2U);
    EXPECT_EQ(print.operands[0].block, cidr::AnyBlock(cidr::Block4 { 0xC0A8014D, 24 }));

    const auto window
        = read_as<cli::request::Window>({ "-style", "fusion", "-reverse", "--platform", "xcb", " 10.1.2.3 " });
    EXPECT_EQ(window.start_address, " 10.1.2.3 ");
    EXPECT_TRUE(window.platform_named);
    EXPECT_EQ(read_as<cli::request::Window>({}).start_address, std::nullopt);
    EXPECT_FALSE(read_as<cli::request::Window>({ "-style", "fusion" }).platform_named);

    // Plans: a file or standard input; --root adds up; the planner sorts its operands into files and networks,
    // a network with its host bits cleared, as --split reads one.
    const auto plan = read_as<cli::request::Plan>({ "--csv", "--plan", "-" });
    EXPECT_EQ(plan.format, cli::Format::csv);
    EXPECT_EQ(plan.file, "-");
    const auto import
        = read_as<cli::request::Import>({ "--root", "10.0.0.0/8", "--import", "list.txt", "--root=2001:db8::/32" });
    EXPECT_EQ(import.file, "list.txt");
    EXPECT_EQ(import.roots,
        (std::vector<cidr::AnyBlock> {
            cidr::Block4 { 0x0A000000, 8 }, cidr::Block6 { cidr::uint128 { 0x20010DB8 } << 96, 32 } }));
    const auto planner = read_as<cli::request::Planner>(
        { "--planner", "-platform", "offscreen", "new.kplan", "10.1.2.3/16", "172.16.0.0" });
    EXPECT_EQ(planner.files, std::vector<std::string> { "new.kplan" });
    EXPECT_EQ(planner.networks,
        (std::vector<cidr::AnyBlock> { cidr::Block4 { 0x0A010000, 16 }, cidr::Block4 { 0xAC100000, 16 } }));
    EXPECT_TRUE(planner.platform_named);
    EXPECT_TRUE(read_as<cli::request::Planner>({ "--planner" }).files.empty());

    // --exclude adds up, as grep -e does.
    const auto exclude = read_as<cli::request::Exclude>(
        { "--exclude", "10.0.0.0/8", "--csv", "--exclude=192.168.0.0/16,fc00::/7", "0.0.0.0/0" });
    EXPECT_EQ(exclude.format, cli::Format::csv);
    EXPECT_EQ(exclude.excluded,
        (std::vector<cidr::AnyBlock> { cidr::Block4 { 0x0A000000, 8 }, cidr::Block4 { 0xC0A80000, 16 },
            cidr::Block6 { cidr::uint128 { 0xFC00 } << 112, 7 } }));

    // The whole IPv4 space in every mode, as a length or as a mask, as ::/0 is.
    const auto whole = read_as<cli::request::Split>({ "--split", "0", "10.1.2.3 0.0.0.0" });
    EXPECT_EQ(whole.network, cidr::AnyBlock(cidr::Block4 { 0, 0 }));
    EXPECT_EQ(whole.length, 0);
    EXPECT_EQ(read_as<cli::request::Hosts>({ "--hosts", "10", "0.0.0.0/0" }).network, (cidr::Block4 { 0, 0 }));
    // With /0, print keeps the address 0x0A000001 as it was given.
    EXPECT_EQ(read_as<cli::request::Print>({ "--print", "10.0.0.1/0" }).operands.at(0).block,
        cidr::AnyBlock(cidr::Block4 { 0x0A000001, 0 }));
    EXPECT_EQ(read_as<cli::request::Aggregate>({ "--aggregate", "0.0.0.0/0" }).operands.at(0).block,
        cidr::AnyBlock(cidr::Block4 { 0, 0 }));

    // The request type is the check: --help wins over a bad address, and -v gives Version even
    // after --print.
    read_as<cli::request::Help>({ "--help", "300.1.1.1" });
    read_as<cli::request::Version>({ "--print", "-v" });
}

// An argument is named as it was given, but never over two lines or as a command to the terminal.
TEST(Message, KeepsTheUsersTextOnOneLineAndPrintable)
{
    // The argument is quoted as it was given, spaces included.
    EXPECT_EQ(cli::message("无效的地址", "1.2.3.4 255.0.255.0"), "kestrin: 无效的地址 \"1.2.3.4 255.0.255.0\"");
    // Newline, tab and carriage return are shown as C escapes, and ESC and DEL as \x with two hex
    // digits. The terminal therefore gets neither a line break nor a control sequence.
    EXPECT_EQ(
        cli::message("无效的地址", "a\nb\tc\r\x1B[31m\x7F"), "kestrin: 无效的地址 \"a\\nb\\tc\\r\\x1B[31m\\x7F\"");
    // A quote and a backslash inside the argument are escaped, and non-ASCII text is kept.
    EXPECT_EQ(cli::message("r", "say \"hi\" \\ 到"), "kestrin: r \"say \\\"hi\\\" \\\\ 到\"");
    // The invalid byte 0xFF is replaced by the UTF-8 bytes of U+FFFD.
    EXPECT_EQ(cli::message("r", "\xFF"), "kestrin: r \"\xEF\xBF\xBD\"");
    // The newline the user typed shows escaped in the refusal, so "--frob" stays on the same line.
    EXPECT_EQ(read_as<cli::request::Refusal>({ "--print", "1.2.3.4\n--frob" }).line,
        "kestrin: 八位组只能是十进制数字 \"1.2.3.4\\n--frob\"");
}

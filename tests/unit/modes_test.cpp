// Each command-line mode as the program runs it, through string streams: what it prints, what it reports,
// and the status. The arithmetic itself is the cidr layer's and the oracle test's (tests/program/).
#include "cli/modes.h"

#include "cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

using namespace kestrin;
using namespace kestrin::testing;

namespace {

// Splits the output at each '\n' and parses every piece as JSON; a line that does not parse throws
// and fails the test. An empty output gives no lines.
std::vector<nlohmann::json> json_lines(const std::string& out)
{
    std::vector<nlohmann::json> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(nlohmann::json::parse(out.substr(start, end - start)));
    // start stops after the last break, so any text left after it means a final line with no
    // break.
    EXPECT_EQ(start, out.size()) << "a last line without a line break";
    return lines;
}

}

TEST(Print, SeparatesTextBlocksByOneEmptyLineAndWritesJsonLines)
{
    const CliRun text = run_cli({ "--print", "10.0.0.1", "192.168.1.77/26" });
    EXPECT_EQ(text.status, 0);
    EXPECT_TRUE(text.out.starts_with("主机 IP: 10.0.0.1/8\n")) << text.out;
    EXPECT_NE(text.out.find("\n反向区域: 10.in-addr.arpa\n\n主机 IP: 192.168.1.77/26\n"), std::string::npos);
    EXPECT_TRUE(text.out.ends_with("反向区域: 64/26.1.168.192.in-addr.arpa\n"));

    const CliRun json = run_cli({ "--print", "--json", "127.0.0.1" });
    const auto lines = json_lines(json.out);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0]["cidr"], "127.0.0.1/16");
    EXPECT_EQ(lines[0]["type"], "loopback");
}

// Standard input in place of "-": comments, blank lines and blanks at the ends skipped, a bad line named by
// its number, every good line still answered, status 1.
TEST(Print, AnswersEveryGoodLineAndNamesEachBadOne)
{
    // The input's lines are a comment, a CRLF line, an empty line, an octet above 255 with blanks
    // around it, a line that starts with a tab, text that is no address, and a last line with no
    // break. Every line counts toward the numbers in the errors, skipped ones included, so the bad
    // lines are 4 and 6.
    const std::string input = "# addresses\n10.0.0.1\r\n\n  300.1.1.1  \n\t192.168.1.77/26\nnot an address\n1.2.3.4";
    const CliRun run = run_cli({ "--print", "--json", "8.8.8.8", "-", "9.9.9.9/32" }, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
        "kestrin: 第 4 行: 八位组大于 255 \"300.1.1.1\"\n"
        "kestrin: 第 6 行: 无效的地址 \"not an address\"\n");
    std::vector<std::string> cidrs;
    for (const auto& line : json_lines(run.out))
        cidrs.push_back(line["cidr"]);
    EXPECT_EQ(
        cidrs, (std::vector<std::string> { "8.8.8.8/8", "10.0.0.1/8", "192.168.1.77/26", "1.2.3.4/8", "9.9.9.9/32" }));

    // Input made only of blank and comment lines prints nothing and still ends with status 0.
    const CliRun all_good = run_cli({ "--print", "-" }, "\n# nothing but comments\n");
    EXPECT_EQ(all_good.status, 0);
    EXPECT_EQ(all_good.out, "");
}

TEST(Split, ListsEverySubnetUnderAHeadingOrAsJsonLines)
{
    // Splitting a /30 into /31s gives two rows. In each row the first host is the block's own
    // address and the last host equals the broadcast, as the rows show.
    const CliRun text = run_cli({ "--split", "31", "192.168.1.77/30" });
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out,
        "子网                第一个主机       最后一个主机     广播地址         地址数\n"
        "192.168.1.76/31     192.168.1.76     192.168.1.77     192.168.1.77     2\n"
        "192.168.1.78/31     192.168.1.78     192.168.1.79     192.168.1.79     2\n");

    // In a /31 split into /32s, the second row's single address is its first host, last host and
    // broadcast all at once.
    const auto rows = json_lines(run_cli({ "--split", "32", "--json", "10.0.0.0/31" }).out);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[1],
        nlohmann::json::parse(R"({"subnet":"10.0.0.1/32","first_host":"10.0.0.1","last_host":"10.0.0.1",)"
                              R"("broadcast":"10.0.0.1","addresses":1})"));
    EXPECT_EQ(json_lines(run_cli({ "--split", "24", "--json", "10.1.2.3" }).out).size(), 65536U);
}

// 2^31 rows would take minutes: a reader that goes away after the first piece must end the split at once.
TEST(Split, StreamsInBoundedPiecesAndStopsWhenTheOutputFails)
{
    std::size_t pieces = 0;
    std::size_t largest = 0;
    // This sink counts its writes and keeps the largest size. It reports success for writes 1 and
    // 2 and failure from write 3 on.
    cli::Output out([&](std::string_view bytes) {
        ++pieces;
        largest = std::max(largest, bytes.size());
        return pieces < 3;
    });
    cli::Output errors([](std::string_view) { return true; }, 0);
    cli::LineReader input(cli::read_from(""));
    const char* arguments[] = { "--split", "32", "--json", "0.0.0.0/1" };
    EXPECT_EQ(cli::run(cli::read_request(arguments), input, out, errors), cli::ExitStatus::input_failed);
    // Exactly three writes mean the run stopped at the first failed write. A largest write under
    // 2^17 bytes means the rows were sent in bounded pieces, not built up whole.
    EXPECT_EQ(pieces, 3U);
    EXPECT_LT(largest, std::size_t { 1 } << 17);
}

TEST(Hosts, PrintsThePlanAndTheFreeRestOrNothingWhenItDoesNotFit)
{
    const CliRun text = run_cli({ "--hosts", "20,120,50", "10.0.0.0/24" });
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out,
        "主机数      子网                第一个主机       最后一个主机     广播地址         可用主机\n"
        "120         10.0.0.0/25         10.0.0.1         10.0.0.126       10.0.0.127       126\n"
        "50          10.0.0.128/26       10.0.0.129       10.0.0.190       10.0.0.191       62\n"
        "20          10.0.0.192/27       10.0.0.193       10.0.0.222       10.0.0.223       30\n"
        "空闲        10.0.0.224/27\n");

    const auto rows = json_lines(run_cli({ "--hosts", "2", "--json", "10.0.0.0/29" }).out);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0],
        nlohmann::json::parse(R"({"hosts":2,"subnet":"10.0.0.0/30","first_host":"10.0.0.1","last_host":"10.0.0.2",)"
                              R"("broadcast":"10.0.0.3","usable":2})"));
    EXPECT_EQ(rows[1], nlohmann::json::parse(R"({"free":"10.0.0.4/30"})"));

    // Three /25s (384 addresses) cannot fit in 256. Nothing is printed at all, not even the part
    // that would fit, and the status is 1.
    const CliRun no_room = run_cli({ "--hosts", "100,100,100", "--json", "10.0.0.0/24" });
    EXPECT_EQ(no_room.status, 1);
    EXPECT_EQ(no_room.out, "");
    EXPECT_EQ(no_room.errors, "kestrin: 网络 10.0.0.0/24 中放不下主机数 \"100\"\n");
}

TEST(RangeAndAggregate, PrintTheFewestBlocks)
{
    // The range .1 to .6 becomes the fewest aligned blocks: .1/32, .2/31 (.2 and .3), .4/31 (.4
    // and .5) and .6/32.
    EXPECT_EQ(
        run_cli({ "--range", "10.0.0.1", "10.0.0.6" }).out, "10.0.0.1/32\n10.0.0.2/31\n10.0.0.4/31\n10.0.0.6/32\n");
    EXPECT_EQ(run_cli({ "--range", "--json", "0.0.0.0", "255.255.255.255" }).out, "{\"cidr\":\"0.0.0.0/0\"}\n");
    EXPECT_EQ(run_cli({ "--aggregate", "10.0.0.0/25", "10.0.0.128/25", "10.0.0.5" }).out, "10.0.0.0/24\n");

    const CliRun batch = run_cli({ "--aggregate", "--json", "-" },
        "10.0.1.0/24\n10.0.0.7/24\n10.0.0.0/24\n# the rest\n10.0.2.0 255.255.254.0\nx\n");
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.out, "{\"cidr\":\"10.0.0.0/22\"}\n");
    EXPECT_EQ(batch.errors,
        "kestrin: 第 2 行: 主机位不为 0 \"10.0.0.7/24\"\n"
        "kestrin: 第 6 行: 无效的地址 \"x\"\n");
}

TEST(HelpAndVersion, PrintTheUsageListingEveryModeAndTheVersion)
{
    const CliRun help = run_cli({ "-h" });
    EXPECT_EQ(help.status, 0);
    for (const char* mode : { "--print", "--split", "--hosts", "--range", "--aggregate", "--json" })
        EXPECT_NE(help.out.find(mode), std::string::npos) << mode;
    EXPECT_EQ(run_cli({ "--version" }).out, "Kestrin 子网掩码计算器 版本 1.0.0.6\n");
}

// IPv6 in each mode: the same keys as IPv4's, exact counts as strings, no broadcast where there is none.
TEST(Print, WritesAnIpv6AddressWithTheSameKeysAndItsOwnFacts)
{
    // The zone after % is reported under "zone" and left out of "cidr". Keys that IPv6 lacks are
    // present but null. The count 2^64 is written as a decimal string. The first host is network +
    // 1, and the last host is the one with all host bits set. The MAC comes from the modified
    // EUI-64 interface identifier.
    const auto line = json_lines(run_cli({ "--print", "--json", "fe80::211:22ff:fe33:4455%eth0/64" }).out).at(0);
    EXPECT_EQ(line["cidr"], "fe80::211:22ff:fe33:4455/64");
    EXPECT_EQ(line["mask"], "ffff:ffff:ffff:ffff::");
    EXPECT_EQ(line["host_bits"], 64);
    for (const char* key : { "class", "subnet_bits", "max_subnets", "max_hosts", "broadcast", "mask_kind" })
        EXPECT_TRUE(line[key].is_null()) << key;
    EXPECT_EQ(line["first_host"], "fe80::1");
    EXPECT_EQ(line["last_host"], "fe80::ffff:ffff:ffff:ffff");
    EXPECT_EQ(line["addresses"], "18446744073709551616");
    EXPECT_EQ(line["type"], "link-local");
    EXPECT_EQ(line["version"], 6);
    EXPECT_EQ(line["zone"], "eth0");
    EXPECT_EQ(line["interface_mac"], "00:11:22:33:44:55");

    const auto whole = json_lines(run_cli({ "--print", "--json", "::/0", "2001:db8::1/127" }).out);
    ASSERT_EQ(whole.size(), 2U);
    // 2^128 addresses, as a string, and the whole ip6.arpa tree as the reverse zone.
    EXPECT_EQ(whole[0]["addresses"], "340282366920938463463374607431768211456");
    EXPECT_EQ(whole[0]["reverse_zones"], nlohmann::json::array({ "ip6.arpa" }));
    // In a /127 both addresses are hosts, so the first host is the network address itself.
    EXPECT_EQ(whole[1]["first_host"], "2001:db8::");
    EXPECT_EQ(whole[1]["last_host"], "2001:db8::1");

    const CliRun text = run_cli({ "--print", "2001:0:4136:e378:8000:63bf:3fff:fdd2" });
    EXPECT_NE(text.out.find("\n地址类型: Teredo 隧道地址 (RFC 4380)\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n内嵌 IPv4: 192.0.2.45 (Teredo，服务器 65.54.227.120，端口 40000，标志 0x8000)\n"),
        std::string::npos)
        << text.out;
    // The IPv6 text output has no broadcast line at all.
    EXPECT_EQ(text.out.find("广播地址"), std::string::npos) << text.out;
}

TEST(Split, ListsIpv6SubnetsWithoutABroadcastAndStreamsPastTwoToTheSixtyFour)
{
    // Columns of 45 and 41 terminal columns: the longest IPv6 block and address and two blanks.
    const auto padded = [](std::string_view text, std::size_t width) {
        return std::string(text) + std::string(width - text.size(), ' ');
    };
    const CliRun text = run_cli({ "--split", "127", "2001:db8::/126" });
    // Each heading character is two columns wide. "子网" fills 4 columns, and 41 blanks bring it to
    // 45; "第一个主机" fills 10 and 31 blanks make 41; "最后一个主机" fills 12 and 29 blanks make 41.
    EXPECT_EQ(text.out,
        "子网" + std::string(41, ' ') + "第一个主机" + std::string(31, ' ') + "最后一个主机" + std::string(29, ' ')
            + "地址数\n" + padded("2001:db8::/127", 45) + padded("2001:db8::", 41) + padded("2001:db8::1", 41) + "2\n"
            + padded("2001:db8::2/127", 45) + padded("2001:db8::2", 41) + padded("2001:db8::3", 41) + "2\n");
    std::size_t pieces = 0;
    cli::Output out([&](std::string_view) { return ++pieces < 2; });
    cli::Output errors([](std::string_view) { return true; }, 0);
    cli::LineReader input(cli::read_from(""));
    // Splitting ::/0 into /128s gives 2^128 rows, more than a 64-bit counter can hold. The run
    // must still stop at the sink's first failure, its second write.
    const char* arguments[] = { "--split", "128", "--json", "::/0" };
    EXPECT_EQ(cli::run(cli::read_request(arguments), input, out, errors), cli::ExitStatus::input_failed);
    EXPECT_EQ(pieces, 2U);
}

TEST(RangeAndAggregate, TakeBothFamiliesIpv4First)
{
    EXPECT_EQ(run_cli({ "--range", "2001:db8::1", "2001:db8::6" }).out,
        "2001:db8::1/128\n2001:db8::2/127\n2001:db8::4/127\n2001:db8::6/128\n");
    const CliRun mixed
        = run_cli({ "--aggregate", "2001:db8:8000::/33", "10.0.0.128/25", "-" }, "2001:db8::/33\n10.0.0.0/25\n::1\n");
    EXPECT_EQ(mixed.status, 0);
    EXPECT_EQ(mixed.out, "10.0.0.0/24\n::1/128\n2001:db8::/32\n");
}

// A plan's overlaps by where each block stood; status 1 when there are any, so that a plan can be checked.
TEST(Overlaps, ReportsEachBlockInsideAnotherOrRepeatedWithWhereBothStand)
{
    const CliRun found = run_cli({ "--overlaps", "--json", "10.0.0.0/8", "-", "2001:db8::/32" },
        "10.1.0.0/16\n# a comment\n10.1.0.0/16\n2001:db8:1::/48\n192.168.0.0/24\n");
    EXPECT_EQ(found.status, 1);
    EXPECT_EQ(found.out,
        "{\"block\":\"10.1.0.0/16\",\"line\":1,\"inside\":\"10.0.0.0/8\",\"inside_line\":1,\"relation\":\"inside\","
        "\"source\":\"stdin\",\"inside_source\":\"argument\"}\n"
        "{\"block\":\"10.1.0.0/16\",\"line\":3,\"inside\":\"10.1.0.0/16\",\"inside_line\":1,\"relation\":\"equal\","
        "\"source\":\"stdin\",\"inside_source\":\"stdin\"}\n"
        "{\"block\":\"2001:db8:1::/48\",\"line\":4,\"inside\":\"2001:db8::/32\",\"inside_line\":3,"
        "\"relation\":\"inside\",\"source\":\"stdin\",\"inside_source\":\"argument\"}\n");
    const CliRun text = run_cli({ "--overlaps", "10.0.0.0/8", "-" }, "10.1.0.0/16\n");
    EXPECT_EQ(text.out,
        "网段                位置          所在网段            位置          关系\n"
        "10.1.0.0/16         第 1 行       10.0.0.0/8          参数 1        包含于\n");

    // :: and ::1 are different addresses, so nothing overlaps; the status is 0 and nothing is
    // printed.
    const CliRun none = run_cli({ "--overlaps", "10.0.0.0/24", "10.0.1.0/24", "::/128", "::1" });
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    // A block with host bits set is refused here too, and that alone makes the status 1.
    const CliRun bad = run_cli({ "--overlaps", "-" }, "10.0.0.1/24\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.errors, "kestrin: 第 1 行: 主机位不为 0 \"10.0.0.1/24\"\n");
}

TEST(Exclude, GivesTheNetworksLessTheBlocks)
{
    const CliRun vpn
        = run_cli({ "--exclude", "10.0.0.0/8,172.16.0.0/12,192.168.0.0/16,fc00::/7", "--json", "0.0.0.0/0", "::/0" });
    EXPECT_EQ(vpn.status, 0);
    const auto rows = json_lines(vpn.out);
    ASSERT_EQ(rows.size(), 31U + 7U);
    EXPECT_EQ(rows.front(), nlohmann::json::parse(R"({"cidr":"0.0.0.0/5"})"));
    EXPECT_EQ(rows[30], nlohmann::json::parse(R"({"cidr":"224.0.0.0/3"})"));
    EXPECT_EQ(rows[31], nlohmann::json::parse(R"({"cidr":"::/1"})"));
    EXPECT_EQ(rows.back(), nlohmann::json::parse(R"({"cidr":"fe00::/7"})"));
    EXPECT_EQ(run_cli({ "--exclude", "10.0.0.0/25", "10.0.0.77/24" }).out, "10.0.0.128/25\n");
}

namespace {

// A run whose standard input fails with `error` after `text`, every piece written to either stream kept.
struct FailingRun {
    // Each write to either stream is kept as its own element, so a test can see how output was
    // split into writes.
    int status { 0 };
    std::vector<std::string> out;
    std::vector<std::string> errors;
};

FailingRun run_with_failing_input(std::vector<const char*> arguments, std::string_view text, int error)
{
    FailingRun run;
    {
        // The comma operator keeps the piece, then reports success, so every write succeeds.
        cli::Output out([&run](std::string_view bytes) { return run.out.emplace_back(bytes), true; });
        cli::Output errors([&run](std::string_view bytes) { return run.errors.emplace_back(bytes), true; }, 0);
        bool given = false;
        // The first read hands over the whole text. Every later read returns no bytes together
        // with the chosen error number.
        cli::LineReader input([&](char* data, std::size_t) {
            if (given)
                return cli::ReadResult { 0, error };
            given = true;
            text.copy(data, text.size());
            return cli::ReadResult { text.size(), 0 };
        });
        // The status comes back as a cli::ExitStatus and is stored as an int.
        run.status = static_cast<int>(cli::run(cli::read_request(arguments), input, out, errors));
    }
    return run;
}

std::string joined(const std::vector<std::string>& pieces)
{
    std::string all;
    for (const std::string& piece : pieces)
        all += piece;
    return all;
}

}

// A read error on standard input ends the run after what was answered, with one line and status 1: --print
// keeps the answers it wrote; the list modes, which answer only after all their input, print nothing, since
// half an answer would be a wrong one.
TEST(StandardInput, ReadErrorEndsTheRunAfterWhatWasAnswered)
{
    const FailingRun print = run_with_failing_input({ "--print", "--json", "-", "10.0.0.9" }, "10.0.0.1\n10.0.", EIO);
    EXPECT_EQ(print.status, 1);
    const auto rows = json_lines(joined(print.out));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0]["address"], "10.0.0.1");
    EXPECT_EQ(print.errors, std::vector<std::string> { "kestrin: 无法读取标准输入: Input/output error\n" });

    for (const char* mode : { "--aggregate", "--overlaps", "--exclude" }) {
        SCOPED_TRACE(mode);
        // --exclude takes its blocks as the next argument, so that comes first. Then each mode
        // gets CSV output, one argument block and "-". The expected output is empty, so not even
        // the CSV heading may be written.
        std::vector<const char*> arguments { mode };
        if (std::string_view(mode) == "--exclude")
            arguments.push_back("10.0.0.0/8");
        arguments.insert(arguments.end(), { "--csv", "10.0.0.0/8", "-" });
        const FailingRun list = run_with_failing_input(arguments, "10.0.0.0/16\n192.168.0.0/16\n", EISDIR);
        EXPECT_EQ(list.status, 1);
        EXPECT_EQ(joined(list.out), "");
        EXPECT_EQ(list.errors, std::vector<std::string> { "kestrin: 无法读取标准输入: Is a directory\n" });
    }
}

// Each refusal of a line is one write of the whole line with its line break, so that runs side by side that
// share standard error never mix their lines.
TEST(StandardError, WritesEachLineWhole)
{
    const FailingRun run = run_with_failing_input({ "--aggregate", "-" }, "x\n10.0.0.1/8\n\n1.2.3\n", EBADF);
    EXPECT_EQ(run.errors,
        (std::vector<std::string> { "kestrin: 第 1 行: 无效的地址 \"x\"\n",
            "kestrin: 第 2 行: 主机位不为 0 \"10.0.0.1/8\"\n",
            "kestrin: 第 4 行: IPv4 地址须为以点分隔的四个八位组 \"1.2.3\"\n",
            "kestrin: 无法读取标准输入: Bad file descriptor\n" }));
}

// Every mode reads 0.0.0.0/0 as it reads ::/0, and what it writes of it reads back.
TEST(WholeIpv4Space, IsReadInEveryMode)
{
    const auto print = json_lines(run_cli({ "--print", "--json", "0.0.0.0/0" }).out).at(0);
    EXPECT_EQ(print["cidr"], "0.0.0.0/0");
    EXPECT_EQ(print["mask"], "0.0.0.0");
    // 2^32 addresses stays a JSON number for IPv4, unlike the IPv6 counts, which are strings.
    EXPECT_EQ(print["addresses"], 4294967296U);
    EXPECT_EQ(print["first_host"], "0.0.0.1");
    EXPECT_EQ(print["last_host"], "255.255.255.254");
    EXPECT_EQ(print["reverse_zones"], nlohmann::json::array({ "in-addr.arpa" }));
    EXPECT_EQ(run_cli({ "--split", "1", "0.0.0.0/0" }).out,
        "子网                第一个主机       最后一个主机     广播地址         地址数\n"
        "0.0.0.0/1           0.0.0.1          127.255.255.254  127.255.255.255  2147483648\n"
        "128.0.0.0/1         128.0.0.1        255.255.255.254  255.255.255.255  2147483648\n");
    EXPECT_EQ(run_cli({ "--split", "0", "--json", "0.0.0.0 0.0.0.0" }).out,
        "{\"subnet\":\"0.0.0.0/0\",\"first_host\":\"0.0.0.1\",\"last_host\":\"255.255.255.254\","
        "\"broadcast\":\"255.255.255.255\",\"addresses\":4294967296}\n");
    const auto plan = json_lines(run_cli({ "--hosts", "10", "--json", "0.0.0.0/0" }).out);
    EXPECT_EQ(plan.front()["subnet"], "0.0.0.0/28");
    EXPECT_EQ(plan.back(), nlohmann::json::parse(R"({"free":"128.0.0.0/1"})"));
    EXPECT_EQ(run_cli({ "--aggregate", "-" }, "0.0.0.0/1\n128.0.0.0/1\n0.0.0.0/0\n").out, "0.0.0.0/0\n");
}

// CSV: one heading of every key the run's rows can have, then a record a row, each field what --json says,
// an empty field where a row has no such key.
TEST(Csv, WritesOneHeadingAndARecordARowFromTheSameColumns)
{
    // The heading is the union of the keys in this run's rows. The free row leaves the first six
    // fields empty, and records end in CRLF.
    EXPECT_EQ(run_cli({ "--hosts", "2", "--csv", "10.0.0.0/29" }).out,
        "hosts,subnet,first_host,last_host,broadcast,usable,free\r\n"
        "2,10.0.0.0/30,10.0.0.1,10.0.0.2,10.0.0.3,2,\r\n"
        ",,,,,,10.0.0.4/30\r\n");
    EXPECT_EQ(run_cli({ "--split", "127", "--csv", "2001:db8::/126" }).out,
        "subnet,first_host,last_host,addresses\r\n"
        "2001:db8::/127,2001:db8::,2001:db8::1,2\r\n"
        "2001:db8::2/127,2001:db8::2,2001:db8::3,2\r\n");
    EXPECT_EQ(run_cli({ "--aggregate", "--csv", "::1", "10.0.0.0/25", "10.0.0.128/25" }).out,
        "cidr\r\n10.0.0.0/24\r\n::1/128\r\n");
    const CliRun overlaps = run_cli({ "--overlaps", "--csv", "10.0.0.0/8", "-" }, "10.1.0.0/16\n");
    EXPECT_EQ(overlaps.status, 1);
    EXPECT_EQ(overlaps.out,
        "block,line,inside,inside_line,relation,source,inside_source\r\n"
        "10.1.0.0/16,1,10.0.0.0/8,1,inside,stdin,argument\r\n");
    // A run with no rows still has its heading, so that a reader always finds the columns.
    EXPECT_EQ(run_cli({ "--overlaps", "--csv", "10.0.0.0/24", "10.0.1.0/24" }).out,
        "block,line,inside,inside_line,relation,source,inside_source\r\n");
}

// A plan file read, and so checked, then printed as rows: each root's row with its summary, then its other
// blocks in written order; a refusal in one line that says where, with status 1.
TEST(Plan, PrintsEachRootsSummaryThenItsBlocksOrRefusesTheFileInOneLine)
{
    const std::string plan
        = "{\"kestrin_plan\": 1, \"roots\": [\n"
          "  { \"network\": \"2001:db8::/48\" },\n"
          "  { \"network\": \"10.0.0.0/24\", \"blocks\": [ { \"cidr\": \"10.0.0.0/25\", \"name\": \"办公\" } ] }\n"
          "]}\n";
    const CliRun json = run_cli({ "--plan", "--json", "-" }, plan);
    EXPECT_EQ(json.status, 0) << json.errors;
    EXPECT_EQ(json.out,
        "{\"cidr\":\"10.0.0.0/24\",\"depth\":0,\"kind\":\"root\",\"name\":null,\"colour\":null,\"first_host\":null,"
        "\"last_host\":null,\"broadcast\":\"10.0.0.255\",\"addresses\":256,\"usable\":252,\"free\":false,\"note\":null,"
        "\"allocated\":128,\"free_addresses\":128,\"largest_free\":\"10.0.0.128/25\"}\n"
        "{\"cidr\":\"10.0.0.0/25\",\"depth\":1,\"kind\":\"leaf\",\"name\":\"办公\",\"colour\":null,\"first_host\":"
        "\"10.0.0.1\",\"last_host\":\"10.0.0.126\",\"broadcast\":\"10.0.0.127\",\"addresses\":128,\"usable\":126,"
        "\"free\":false,\"note\":null,\"allocated\":null,\"free_addresses\":null,\"largest_free\":null}\n"
        "{\"cidr\":\"10.0.0.128/25\",\"depth\":1,\"kind\":\"leaf\",\"name\":null,\"colour\":null,\"first_host\":"
        "\"10.0.0.129\",\"last_host\":\"10.0.0.254\",\"broadcast\":\"10.0.0.255\",\"addresses\":128,\"usable\":126,"
        "\"free\":true,\"note\":null,\"allocated\":null,\"free_addresses\":null,\"largest_free\":null}\n"
        "{\"cidr\":\"2001:db8::/48\",\"depth\":0,\"kind\":\"root\",\"name\":null,\"colour\":null,\"first_host\":null,"
        "\"last_host\":null,\"broadcast\":null,\"addresses\":\"1208925819614629174706176\",\"usable\":"
        "\"1208925819614629174706175\",\"free\":true,\"note\":null,\"allocated\":\"0\",\"free_addresses\":"
        "\"1208925819614629174706176\",\"largest_free\":\"2001:db8::/48\"}\n");

    const CliRun csv = run_cli({ "--plan", "--csv", "-" }, plan);
    EXPECT_TRUE(csv.out.starts_with("cidr,depth,kind,name,colour,first_host,last_host,broadcast,addresses,usable,"
                                    "free,note,allocated,free_addresses,largest_free\r\n10.0.0.0/24,0,root,"))
        << csv.out;
    // People get a heading above each family's rows, whose columns differ in width.
    const CliRun text = run_cli({ "--plan", "-" }, plan);
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 7) << text.out;

    // The unknown top-level key is refused with the line and column where it stands and the keys
    // allowed there. Nothing is printed.
    const CliRun refused = run_cli({ "--plan", "-" }, "{\"kestrin_plan\": 1, \"colour\": 3}");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.errors,
        "kestrin: 第 1 行第 21 列：未知的键“colour”（可用 kestrin_plan、title、reservation、roots） \"-\"\n");

    const CliRun missing = run_cli({ "--plan", "/no/such/plan.kplan" });
    EXPECT_EQ(missing.status, 1);
    // The first and last places where the path occurs are the same, so the error names the missing
    // file exactly once.
    EXPECT_EQ(missing.errors.find("plan.kplan"), missing.errors.rfind("plan.kplan"))
        << "named once: " << missing.errors;
    // The line break and the ESC byte in the path are written as \n and \x1B, so the error stays
    // one line and sends no terminal control sequence.
    const CliRun escaped = run_cli({ "--import", "/no/such/a\nb\x1B[2J.kplan" });
    EXPECT_EQ(escaped.status, 1);
    EXPECT_EQ(escaped.errors, "kestrin: 无法打开“/no/such/a\\nb\\x1B[2J.kplan”：没有这个文件或文件夹\n");
}

// Another program's plan, or a list of blocks, written as a plan file in its canonical form; a plan file
// comes out as itself, so that --import formats plans.
TEST(Import, WritesTheCanonicalPlanOfAListOrAFile)
{
    const CliRun list = run_cli({ "--import", "-", "--root", "10.0.0.0/24" }, "10.0.0.0/25 办公\n10.0.0.128/26 机房\n");
    EXPECT_EQ(list.status, 0) << list.errors;
    EXPECT_EQ(list.out,
        "{\n  \"kestrin_plan\": 1,\n  \"title\": \"\",\n  \"reservation\": \"standard\",\n  \"roots\": [\n"
        "    { \"network\": \"10.0.0.0/24\",\n      \"blocks\": [\n"
        "        { \"cidr\": \"10.0.0.0/25\", \"name\": \"办公\" },\n"
        "        { \"cidr\": \"10.0.0.128/26\", \"name\": \"机房\" },\n"
        "        { \"cidr\": \"10.0.0.192/26\" }\n      ] }\n  ]\n}\n");
    // Feeding the canonical output back in gives the same bytes.
    const CliRun again = run_cli({ "--import", "-" }, list.out);
    EXPECT_EQ(again.out, list.out);

    // A block outside its root is refused with one error line, and no output is written.
    const CliRun outside = run_cli({ "--import", "-", "--root", "10.0.1.0/24" }, "10.0.0.0/25 办公\n");
    EXPECT_EQ(outside.status, 1);
    EXPECT_EQ(outside.out, "");
    EXPECT_EQ(std::count(outside.errors.begin(), outside.errors.end(), '\n'), 1) << outside.errors;
}

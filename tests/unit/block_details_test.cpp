// The side panel's report: --print's lines for the block's network, and the count of /64s of an IPv6 block.
#include "planner/block_details.h"

#include "planner_fixture.h"

#include <gtest/gtest.h>

using namespace kestrin::planner;
using namespace kestrin::planner::testing;

namespace {

TEST(BlockDetails, ReportsWhatPrintSays)
{
    // Each case lists pieces that must all appear somewhere in the block's details text; a piece
    // without its newline, like the embedded IPv4 one, may match inside a longer line.
    struct Case {
        std::string_view block;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        { "192.168.1.64/26",
            { "主机 IP: 192.168.1.64/26\n", "通配符掩码: 0.0.0.63\n", "地址类型: 私有地址 (RFC 1918)\n",
                "反向区域: 64/26.1.168.192.in-addr.arpa\n" } },
        { "2001:db8::/48", { "/64 子网数: 65536\n" } },
        { "64:ff9b::c000:200/120", { "内嵌 IPv4" } },
        { "0.0.0.0/0", { "地址数: 4294967296\n" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const std::string text = details_text(block(c.block));
        for (const std::string_view line : c.lines)
            EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
    // A /96 holds less than one /64, so the /64 count is left out; the /48 above shows 2^(64-48) =
    // 65536.
    EXPECT_EQ(details_text(block("2001:db8::/96")).find("/64 子网数"), std::string::npos);
}

} // namespace

// The results that results.cpp computes as the window would, worked out by hand: the counts of subnets and
// hosts around the class's natural mask and at the ends of the mask lengths, and the kind of mask. Their
// equality with the window's own for /1 to /32 is window_results_test's; /0, which the window never shows,
// is only here.
#include "report/results.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

using namespace kestrin;

namespace {

using Count = std::optional<std::int64_t>;

struct Case {
    std::string_view name;
    cidr::Block4 block;
    std::string_view class_text;
    std::array<Count, 4> counts; // subnet bits, host bits, the most subnets, the most hosts
    std::string_view mask_kind;
};

constexpr Count none = std::nullopt;

}

TEST(ResultsFor, CountsAsTheWindowDoes)
{
    const Case cases[] = {
        { "a class A network at its natural mask", { 0x0A000001, 8 }, "A 类地址", { 0, 24, 0, 16777214 },
            "Subnetting" },
        { "one subnet bit, all zeros", { 0x0A000001, 9 }, "A 类地址", { 1, 23, 0, 8388606 }, "警告!子网 - 全为0" },
        { "one subnet bit, all ones", { 0x0A800001, 9 }, "A 类地址", { 1, 23, 0, 8388606 }, "无效子网 - 全为1" },
        { "two subnet bits, mixed", { 0x0A400001, 10 }, "A 类地址", { 2, 22, 2, 4194302 }, "Subnetting" },
        { "a class A supernet", { 0x0A000001, 7 }, "A 类地址", { none, none, none, none }, "Supernetting" },
        { "a class C subnet", { 0xC0A8014D, 26 }, "C 类地址", { 2, 6, 2, 62 }, "Subnetting" },
        { "a class C supernet", { 0xC0A8014D, 23 }, "C 类地址", { none, none, none, none }, "Supernetting" },
        { "a class B /31", { 0xAC100509, 31 }, "B 类地址", { 15, 1, 32766, 0 }, "Subnetting" },
        { "a class B /32", { 0xAC100509, 32 }, "B 类地址", { 16, 0, 65534, 0 }, "Subnetting" },
        { "loopback counts as class B", { 0x7F000001, 8 }, "回环地址", { none, none, none, none }, "Supernetting" },
        { "loopback at its natural mask", { 0x7F000001, 16 }, "回环地址", { 0, 16, 0, 65534 }, "Subnetting" },
        { "multicast counts as class C", { 0xE0000001, 24 }, "无效的 IP 地址", { 0, 8, 0, 254 }, "Subnetting" },
        { "all ones at /32", { 0xFFFFFFFF, 32 }, "无效的 IP 地址", { 8, 0, 254, 0 }, "无效子网 - 全为1" },
        { "the whole space", { 0x00000000, 0 }, "A 类地址", { none, none, none, none }, "Supernetting" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Results<cidr::Ipv4> results = results_for(c.block);
        EXPECT_EQ(results.class_text, c.class_text);
        EXPECT_EQ(results.mask_length, c.block.length);
        EXPECT_EQ(
            (std::array { results.subnet_bits, results.host_bits, results.max_subnets, results.max_hosts }), c.counts);
        EXPECT_EQ(results.mask_kind, c.mask_kind);
    }
}

// /0 reaches the report from the command line alone: the whole space, its hosts between its two ends.
TEST(ResultsFor, WritesTheWholeSpace)
{
    const Results<cidr::Ipv4> results = results_for(cidr::Block4 { 0x0A000001, 0 });
    EXPECT_EQ(results.address, "10.0.0.1");
    EXPECT_EQ(results.mask, "0.0.0.0");
    EXPECT_EQ(results.subnet, "0.0.0.0");
    EXPECT_EQ(results.broadcast, "255.255.255.255");
    EXPECT_EQ(results.first_host, "0.0.0.1");
    EXPECT_EQ(results.last_host, "255.255.255.254");
}

TEST(ResultsFor, KeepsAnIpv6AddressWithItsZone)
{
    const cidr::Block6 block { (cidr::uint128 { 0xFE80 } << 112) | 1, 64 };
    const Results<cidr::Ipv6> results = results_for(block, "eth0");
    EXPECT_EQ(results.block, block);
    EXPECT_EQ(results.zone, "eth0");
}

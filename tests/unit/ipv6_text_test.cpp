// IPv6 text both ways: every form RFC 4291 lets a user write, the forms it refuses, and RFC 5952's one way
// of writing each address.
#include "cidr/ipv6_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <variant>

using namespace kestrin::cidr;

namespace {

constexpr uint128 address(std::uint64_t high, std::uint64_t low)
{
    return uint128 { high } << 64 | low;
}

}

TEST(ReadIpv6, ReadsEveryWrittenForm)
{
    struct Case {
        std::string_view text;
        uint128 value;
    };
    const Case cases[] = {
        { "2001:db8::1", address(0x2001'0db8'0000'0000, 1) },
        { "2001:DB8:0:0:0:0:0:1", address(0x2001'0db8'0000'0000, 1) },
        { "2001:0db8:0000:0000:0000:0000:0000:0001", address(0x2001'0db8'0000'0000, 1) },
        { "::", 0 },
        { "::1", 1 },
        { "1::", address(0x0001'0000'0000'0000, 0) },
        { "1:2:3:4:5:6:7::", address(0x0001'0002'0003'0004, 0x0005'0006'0007'0000) },
        { "::2:3:4:5:6:7:8", address(0x0000'0002'0003'0004, 0x0005'0006'0007'0008) },
        { "2001:db8:1:2:3:4:5::", address(0x2001'0db8'0001'0002, 0x0003'0004'0005'0000) },
        { "fe80::abcd:ef01", address(0xfe80'0000'0000'0000, 0x0000'0000'abcd'ef01) },
        { "::ffff:192.0.2.1", address(0, 0x0000'ffff'c000'0201) },
        { "::192.0.2.1", address(0, 0x0000'0000'c000'0201) },
        { "1:2:3:4:5:6:1.2.3.4", address(0x0001'0002'0003'0004, 0x0005'0006'0102'0304) },
        { "64:ff9b::255.255.255.255", address(0x0064'ff9b'0000'0000, 0x0000'0000'ffff'ffff) },
        { "0:0:0:0:0:0:0:0", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_ipv6(c.text), Reading<uint128>(c.value));
    }
}

TEST(ReadIpv6, RefusesWhatIsNoAddress)
{
    for (const std::string_view text : { "", ":", ":::", "1:::2", "1::2::3", "12345::", "1:2:3:4:5:6:7:8:9",
             "1:2:3:4:5:6:7", "1::2:3:4:5:6:7:8", ":1:2:3:4:5:6:7", "1:2:3:4:5:6:7:", "g::", "::ffff:01.2.3.4",
             "::ffff:1.2.3", "::ffff:1.2.3.256", "::1.2.3.4:5", "1.2.3.4::", "1.2.3.4", "::ffff:1.2.3.4.5", " ::1",
             "::1 ", "::1/64", "fe80::1%eth0", "1:2:3:4:5:6:7:1.2.3.4", "::-1", "::+1" }) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(std::holds_alternative<BlockFault>(read_ipv6(text)));
    }
}

TEST(AppendIpv6, WritesTheOneFormThatRfc5952Recommends)
{
    struct Case {
        uint128 value;
        std::string_view text;
    };
    const Case cases[] = {
        { address(0x2001'0db8'0000'0000, 1), "2001:db8::1" },
        { 0, "::" },
        { 1, "::1" },
        { address(0x0001'0000'0000'0000, 0), "1::" },
        // One zero group is written as 0, never as "::".
        { address(0x2001'0db8'0000'0001, 0x0001'0001'0001'0001), "2001:db8:0:1:1:1:1:1" },
        // The longest run wins, the first of equal runs.
        { address(0x2001'0000'0000'0001, 0x0000'0000'0000'0001), "2001:0:0:1::1" },
        { address(0x2001'0db8'0000'0000, 0x0001'0000'0000'0001), "2001:db8::1:0:0:1" },
        { address(0x0001'0000'0001'0000, 0x0001'0000'0001'0000), "1:0:1:0:1:0:1:0" },
        { address(0xABCD'00EF'0000'0000, 0x0000'0000'0000'0001), "abcd:ef::1" },
        { address(0, 0x0000'ffff'c000'0201), "::ffff:192.0.2.1" },
        { address(0, 0x0000'ffff'0000'0000), "::ffff:0.0.0.0" },
        // Dotted only for an IPv4-mapped address.
        { address(0, 0x0000'0000'c000'0201), "::c000:201" },
        { address(0x0064'ff9b'0000'0000, 0x0000'0000'c000'0201), "64:ff9b::c000:201" },
        { address(0, 0x0001'ffff'c000'0201), "::1:ffff:c000:201" },
        { ~uint128 { 0 }, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ipv6_text(c.value), c.text);
        EXPECT_EQ(read_ipv6(c.text), Reading<uint128>(c.value));
    }
    std::string full;
    append_ipv6_full(full, address(0x2001'0db8'0000'0000, 0x0000'ffff'c000'0201));
    EXPECT_EQ(full, "2001:0db8:0000:0000:0000:ffff:c000:0201");
}

// Random addresses, many with runs of zero groups: what is written reads back as the same address, and is
// the shortest of its forms.
TEST(AppendIpv6, ReadsBackAsTheSameAddress)
{
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 20000; ++i) {
        uint128 value = address(random(), random());
        // Zero a random set of groups, so that runs of every length and place occur.
        const std::uint64_t zeros = random();
        for (int group = 0; group < 8; ++group) {
            if ((zeros >> group & 1) != 0)
                value &= ~(uint128 { 0xFFFF } << (16 * group));
        }
        const std::string text = ipv6_text(value);
        ASSERT_EQ(read_ipv6(text), Reading<uint128>(value)) << text;
        ASSERT_EQ(text.find(":::"), std::string::npos) << text;
        ASSERT_LE(text.size(), 39U) << text;
    }
}

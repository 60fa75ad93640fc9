// Reverse DNS names: the pointer of an address, and the zones of a block at each kind of length.
#include "cidr/reverse_dns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrin::cidr;

TEST(ReversePointer, ReversesTheOctetsUnderInAddrArpa)
{
    EXPECT_EQ(reverse_pointer(0xC0A8014D), "77.1.168.192.in-addr.arpa");
    EXPECT_EQ(reverse_pointer(0), "0.0.0.0.in-addr.arpa");
    EXPECT_EQ(reverse_pointer(0xFFFFFFFF), "255.255.255.255.in-addr.arpa");
}

TEST(ReverseZones, DelegateByWholeOctetsAndClasslessBeyondTwentyFour)
{
    using Zones = std::vector<std::string>;
    EXPECT_EQ(reverse_zones({ 0x0A0B0C0D, 8 }), Zones { "10.in-addr.arpa" });
    EXPECT_EQ(reverse_zones({ 0x0A0B0C0D, 7 }), (Zones { "10.in-addr.arpa", "11.in-addr.arpa" }));
    EXPECT_EQ(reverse_zones({ 0x0A0B0C0D, 16 }), Zones { "11.10.in-addr.arpa" });
    EXPECT_EQ(reverse_zones({ 0x0A0B0C0D, 15 }), (Zones { "10.10.in-addr.arpa", "11.10.in-addr.arpa" }));
    EXPECT_EQ(reverse_zones({ 0x0A0B0C0D, 24 }), Zones { "12.11.10.in-addr.arpa" });
    EXPECT_EQ(reverse_zones({ 0x0A0B0C0D, 22 }),
        (Zones { "12.11.10.in-addr.arpa", "13.11.10.in-addr.arpa", "14.11.10.in-addr.arpa", "15.11.10.in-addr.arpa" }));
    EXPECT_EQ(reverse_zones({ 0xC0A8014D, 26 }), Zones { "64/26.1.168.192.in-addr.arpa" });
    EXPECT_EQ(reverse_zones({ 0xC0A8014D, 25 }), Zones { "0/25.1.168.192.in-addr.arpa" });
    EXPECT_EQ(reverse_zones({ 0xC0A8014D, 32 }), Zones { "77/32.1.168.192.in-addr.arpa" });

    const Zones half = reverse_zones({ 0xC0A8014D, 1 });
    ASSERT_EQ(half.size(), 128U);
    EXPECT_EQ(half.front(), "128.in-addr.arpa");
    EXPECT_EQ(half.back(), "255.in-addr.arpa");
    const Zones nine = reverse_zones({ 0xFFFFFFFF, 9 });
    ASSERT_EQ(nine.size(), 128U);
    EXPECT_EQ(nine.front(), "128.255.in-addr.arpa");
    EXPECT_EQ(nine.back(), "255.255.in-addr.arpa");
    EXPECT_EQ(reverse_zones({ 0, 17 }).back(), "127.0.0.in-addr.arpa");
}

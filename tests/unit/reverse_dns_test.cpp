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
    // A length on an octet boundary gives one zone naming the covered octets.
    EXPECT_EQ(reverse_zones<Ipv4>({ 0x0A0B0C0D, 8 }), Zones { "10.in-addr.arpa" });
    // Between boundaries there is one zone per value of the next octet the block covers: /7 spans
    // 2^(8−7) = 2, so 10 and 11.
    EXPECT_EQ(reverse_zones<Ipv4>({ 0x0A0B0C0D, 7 }), (Zones { "10.in-addr.arpa", "11.in-addr.arpa" }));
    EXPECT_EQ(reverse_zones<Ipv4>({ 0x0A0B0C0D, 16 }), Zones { "11.10.in-addr.arpa" });
    EXPECT_EQ(reverse_zones<Ipv4>({ 0x0A0B0C0D, 15 }), (Zones { "10.10.in-addr.arpa", "11.10.in-addr.arpa" }));
    EXPECT_EQ(reverse_zones<Ipv4>({ 0x0A0B0C0D, 24 }), Zones { "12.11.10.in-addr.arpa" });
    // /22 leaves 2 bits of the third octet free, so the 4 zones are 12 to 15.
    EXPECT_EQ(reverse_zones<Ipv4>({ 0x0A0B0C0D, 22 }),
        (Zones { "12.11.10.in-addr.arpa", "13.11.10.in-addr.arpa", "14.11.10.in-addr.arpa", "15.11.10.in-addr.arpa" }));
    // Beyond /24 the zone is classless, "first/length.parent": 77 masked to /26 is 64.
    EXPECT_EQ(reverse_zones<Ipv4>({ 0xC0A8014D, 26 }), Zones { "64/26.1.168.192.in-addr.arpa" });
    // At /25, 77 falls in 0–127, so the zone starts at 0.
    EXPECT_EQ(reverse_zones<Ipv4>({ 0xC0A8014D, 25 }), Zones { "0/25.1.168.192.in-addr.arpa" });
    // At /32 the single address keeps its own octet, 77.
    EXPECT_EQ(reverse_zones<Ipv4>({ 0xC0A8014D, 32 }), Zones { "77/32.1.168.192.in-addr.arpa" });

    // /1 with the top bit set covers first octets 128 to 255.
    const Zones half = reverse_zones<Ipv4>({ 0xC0A8014D, 1 });
    ASSERT_EQ(half.size(), 128U);
    EXPECT_EQ(half.front(), "128.in-addr.arpa");
    EXPECT_EQ(half.back(), "255.in-addr.arpa");
    // /9 from 255 covers second octets 128 to 255 under 255.
    const Zones nine = reverse_zones<Ipv4>({ 0xFFFFFFFF, 9 });
    ASSERT_EQ(nine.size(), 128U);
    EXPECT_EQ(nine.front(), "128.255.in-addr.arpa");
    EXPECT_EQ(nine.back(), "255.255.in-addr.arpa");
    // /17 from 0 covers third octets 0 to 127, so 127 is the last.
    EXPECT_EQ(reverse_zones<Ipv4>({ 0, 17 }).back(), "127.0.0.in-addr.arpa");
}

TEST(ReversePointer6, ReversesTheNibblesUnderIp6Arpa)
{
    std::string name;
    // Each of the 32 nibbles is written low first, each followed by a dot, under ip6.arpa.
    append_reverse_pointer<Ipv6>(name, uint128 { 0x2001'0db8 } << 96 | 1);
    EXPECT_EQ(name, "1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa");
}

// A zone at every nibble; between nibbles, the zones one nibble deeper that together delegate the block.
TEST(ReverseZones6, DelegateByNibblesAndSplitBetweenThem)
{
    using Zones = std::vector<std::string>;
    const uint128 documentation = uint128 { 0x2001'0db8 } << 96;
    // /32 is 8 whole nibbles, 2001:0db8 reversed.
    EXPECT_EQ(reverse_zones(Block6 { documentation, 32 }), Zones { "8.b.d.0.1.0.0.2.ip6.arpa" });
    EXPECT_EQ(reverse_zones(Block6 { documentation, 64 }), Zones { "0.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa" });
    // /62 is 2 bits short of the nibble boundary at 64, so it splits into 2^2 = 4 zones one nibble
    // deeper.
    EXPECT_EQ(reverse_zones(Block6 { documentation, 62 }),
        (Zones { "0.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa", "1.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa",
            "2.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa", "3.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa" }));
    // /61 is 3 bits short of 64, and /33 is 3 bits short of 36, so each gives 2^3 = 8 zones.
    EXPECT_EQ(reverse_zones(Block6 { documentation, 61 }).size(), 8U);
    EXPECT_EQ(reverse_zones(Block6 { documentation, 33 }).size(), 8U);
    // fe80::/10 fixes f, e and the top 2 bits of the third nibble, leaving 8 to b.
    EXPECT_EQ(reverse_zones(Block6 { uint128 { 0xFE80 } << 112, 10 }),
        (Zones { "8.e.f.ip6.arpa", "9.e.f.ip6.arpa", "a.e.f.ip6.arpa", "b.e.f.ip6.arpa" }));
    // /0 is the ip6.arpa root alone.
    EXPECT_EQ(reverse_zones(Block6 { 0, 0 }), Zones { "ip6.arpa" });
    // /1 with the top bit set covers first nibbles 8 to f.
    const Zones first_bit = reverse_zones(Block6 { ~uint128 { 0 }, 1 });
    EXPECT_EQ(first_bit,
        (Zones { "8.ip6.arpa", "9.ip6.arpa", "a.ip6.arpa", "b.ip6.arpa", "c.ip6.arpa", "d.ip6.arpa", "e.ip6.arpa",
            "f.ip6.arpa" }));
    // /128 gives 32 nibbles of "x." (64 characters) plus the 8 of ip6.arpa.
    EXPECT_EQ(reverse_zones(Block6 { 1, 128 }).front().size(), 64U + 8U);
}

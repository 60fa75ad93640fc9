// What an IPv6 address says of itself: an embedded IPv4 address only where a block defines one (Teredo
// decoded as RFC 4380's own example says), the multicast scope, the MAC of a modified EUI-64 identifier.
#include "cidr/ipv6_facts.h"

#include "cidr/ipv6_text.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace kestrin::cidr;

namespace {

uint128 address(std::string_view text)
{
    const auto value = read_ipv6(text);
    EXPECT_TRUE(std::holds_alternative<uint128>(value)) << text;
    return std::holds_alternative<uint128>(value) ? std::get<uint128>(value) : 0;
}

}

TEST(EmbeddedIpv4, OnlyWhereTheBlockPutsOne)
{
    struct Case {
        std::string_view text;
        std::optional<EmbeddedIpv4> embedded;
    };
    const Case cases[] = {
        { "::ffff:192.0.2.1", EmbeddedIpv4 { "ipv4-mapped", 0xC0000201, 0, 0, 0 } },
        { "2002:c000:0221::1", EmbeddedIpv4 { "6to4", 0xC0000221, 0, 0, 0 } },
        { "64:ff9b::198.51.100.7", EmbeddedIpv4 { "nat64", 0xC6336407, 0, 0, 0 } },
        // RFC 4380, section 4: server 65.54.227.120, client 192.0.2.45 behind port 40000, cone flag set.
        { "2001:0000:4136:e378:8000:63bf:3fff:fdd2", EmbeddedIpv4 { "teredo", 0xC000022D, 0x4136E378, 40000, 0x8000 } },
        // Not 6to4, whatever their last 32 bits look like; the local NAT64 prefix carries no well-known place.
        { "2a02:c000:204::1", std::nullopt },
        { "2606:4700::1111", std::nullopt },
        { "2003:de:2016::1", std::nullopt },
        { "64:ff9b:1::c000:201", std::nullopt },
        { "::192.0.2.1", std::nullopt },
        { "::1:ffff:c000:201", std::nullopt },
        { "2001:1::1", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(embedded_ipv4(address(c.text)), c.embedded);
    }
}

TEST(MulticastScope, ReadsTheScopeNibbleOfMulticastAddressesOnly)
{
    EXPECT_EQ(multicast_scope(address("ff02::1")), (MulticastScope { 2, "link-local" }));
    EXPECT_EQ(multicast_scope(address("ff0e::101")), (MulticastScope { 14, "global" }));
    EXPECT_EQ(multicast_scope(address("ff15::1")), (MulticastScope { 5, "site-local" }));
    EXPECT_EQ(multicast_scope(address("ff38::1")), (MulticastScope { 8, "organization-local" }));
    EXPECT_EQ(multicast_scope(address("ff03::1")), (MulticastScope { 3, "realm-local" }));
    EXPECT_EQ(multicast_scope(address("ff06::1")), (MulticastScope { 6, "unassigned" }));
    EXPECT_EQ(multicast_scope(address("ff0f::1")), (MulticastScope { 15, "reserved" }));
    EXPECT_EQ(multicast_scope(address("fe02::1")), std::nullopt);
    EXPECT_EQ(multicast_scope(address("::ff02:1")), std::nullopt);
}

TEST(InterfaceMac, UndoesTheModifiedEui64)
{
    using Mac = std::array<std::uint8_t, 6>;
    EXPECT_EQ(interface_mac(address("fe80::211:22ff:fe33:4455")), (Mac { 0x00, 0x11, 0x22, 0x33, 0x44, 0x55 }));
    // The universal/local bit flipped back: 0x02 in the identifier is a universal (0x00) MAC, and 0x00 a local one.
    EXPECT_EQ(interface_mac(address("2001:db8::aa:bbff:fecc:ddee")), (Mac { 0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0xee }));
    EXPECT_EQ(interface_mac(address("fe80::1")), std::nullopt);
    EXPECT_EQ(interface_mac(address("fe80::211:22fe:ff33:4455")), std::nullopt);
}

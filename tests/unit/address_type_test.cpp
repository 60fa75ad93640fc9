// The address type of every special-purpose block at its edges, and public (IPv4) or what surrounds it
// (IPv6) just outside them.
#include "cidr/address_type.h"

#include "cidr/written_block.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

using namespace kestrin::cidr;

TEST(AddressType, HoldsAtBothEdgesOfEveryBlockAndEndsThere)
{
    struct Case {
        std::uint32_t first;
        int length;
        std::string_view name;
        std::string_view rfc;
    };
    // Each row gives a block as first address and prefix length with the name and RFC expected
    // across it; names repeat across rows, so the outside check below compares name and RFC
    // together.
    const Case cases[] = {
        { 0x00000000, 8, "this-network", "RFC 791" },
        { 0x0A000000, 8, "private", "RFC 1918" },
        { 0x64400000, 10, "shared", "RFC 6598" },
        { 0x7F000000, 8, "loopback", "RFC 1122" },
        { 0xA9FE0000, 16, "link-local", "RFC 3927" },
        { 0xAC100000, 12, "private", "RFC 1918" },
        { 0xC0000000, 24, "ietf-protocol", "RFC 6890" },
        { 0xC0000200, 24, "documentation", "RFC 5737" },
        { 0xC01FC400, 24, "as112", "RFC 7535" },
        { 0xC034C100, 24, "amt", "RFC 7450" },
        { 0xC0586300, 24, "6to4-relay", "RFC 7526" },
        { 0xC0A80000, 16, "private", "RFC 1918" },
        { 0xC0AF3000, 24, "as112", "RFC 7534" },
        { 0xC6120000, 15, "benchmarking", "RFC 2544" },
        { 0xC6336400, 24, "documentation", "RFC 5737" },
        { 0xCB007100, 24, "documentation", "RFC 5737" },
        { 0xE0000000, 4, "multicast", "RFC 5771" },
        { 0xF0000000, 4, "reserved", "RFC 1112" },
    };
    for (const Case& c : cases) {
        // The last address sets every host bit: 0x0A000000 with length 8 gives 0x0AFFFFFF.
        const std::uint32_t last = c.first | wildcard_of<Ipv4>(c.length);
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.first));
        for (const std::uint32_t address : { c.first, last == 0xFFFFFFFF ? last - 1 : last }) {
            EXPECT_EQ(address_type_of(address).name, c.name);
            EXPECT_EQ(address_type_of(address).rfc, c.rfc);
        }
        // Just outside: another block or a public address, never this block (no two blocks of one entry touch).
        const auto is_this_block = [&c](std::uint32_t address) {
            return address_type_of(address).name == c.name && address_type_of(address).rfc == c.rfc;
        };
        if (c.first > 0) {
            EXPECT_FALSE(is_this_block(c.first - 1));
        }
        if (last < 0xFFFFFFFF) {
            EXPECT_FALSE(is_this_block(last + 1));
        }
    }
    // The one address the loop above leaves out, checked on its own.
    EXPECT_EQ(address_type_of(0xFFFFFFFF).name, "limited-broadcast");
    EXPECT_EQ(address_type_of(0xFFFFFFFF).rfc, "RFC 919");
    // Neighbours of blocks: one below and one above 0x0A000000/8, 0x64400000/10 and 0xAC100000/12,
    // the one below 0xE0000000, the one after 0xC0000000/24, and 0x08080808; each expects public
    // with no RFC.
    for (const std::uint32_t address : { 0x09FFFFFFu, 0x0B000000u, 0x643FFFFFu, 0x64800000u, 0x08080808u, 0xDFFFFFFFu,
             0xC0000100u, 0xAC0FFFFFu, 0xAC200000u }) {
        SCOPED_TRACE(address);
        EXPECT_EQ(address_type_of(address).name, "public");
        EXPECT_EQ(address_type_of(address).rfc, "");
        EXPECT_EQ(address_type_of(address).chinese_name, "公网地址");
    }
}

TEST(AddressType, NamesEveryTypeInChineseAndListsTheRegistryMostSpecificFirst)
{
    std::set<std::string_view> chinese_names;
    int previous_length = 32;
    // previous_length starts at 32 and must never grow, so the registry runs from the longest
    // prefix to the shortest; a block without host bits is written at its first address.
    for (const SpecialBlock<Ipv4>& special : special_blocks<Ipv4>()) {
        EXPECT_FALSE(special.type.chinese_name.empty()) << special.type.name;
        EXPECT_LE(special.block.length, previous_length) << special.type.name;
        EXPECT_FALSE(has_host_bits(special.block)) << special.type.name;
        previous_length = special.block.length;
        chinese_names.insert(special.type.chinese_name);
    }
    EXPECT_EQ(chinese_names.size(), 14U); // 15 types less public, as112 named once
}

// The IPv6 registry at its edges: each block's first and last address, and the address just after it,
// which belongs to a block of its own or to the space around.
TEST(AddressType6, HoldsAtBothEdgesOfEveryBlockAndEndsThere)
{
    struct Case {
        std::string_view block;
        std::string_view name;
        std::string_view rfc;
        std::string_view after; // the type of the address just after the block
        std::string_view first = {}; // the type of the first address, where a more specific block starts there
    };
    // Blocks are written as text and read by the block reader, so a row also checks that its text
    // reads as an IPv6 block; after names the next block where one follows directly, as fe80::/10
    // runs into fec0::/10.
    const Case cases[] = {
        { "::/128", "unspecified", "RFC 4291", "loopback" },
        { "::1/128", "loopback", "RFC 4291", "reserved" },
        { "::ffff:0:0/96", "ipv4-mapped", "RFC 4291", "reserved" },
        { "64:ff9b::/96", "nat64", "RFC 6052", "reserved" },
        { "64:ff9b:1::/48", "nat64-local", "RFC 8215", "reserved" },
        { "100::/64", "discard-only", "RFC 6666", "dummy-prefix" },
        { "100:0:0:1::/64", "dummy-prefix", "RFC 9780", "reserved" },
        { "2001::/32", "teredo", "RFC 4380", "ietf-protocol" },
        { "2001:1::1/128", "pcp-anycast", "RFC 7723", "turn-anycast" },
        { "2001:1::2/128", "turn-anycast", "RFC 8155", "dnssd-srp-anycast" },
        { "2001:1::3/128", "dnssd-srp-anycast", "RFC 9665", "ietf-protocol" },
        { "2001:2::/48", "benchmarking", "RFC 5180", "ietf-protocol" },
        { "2001:3::/32", "amt", "RFC 7450", "ietf-protocol" },
        { "2001:4:112::/48", "as112", "RFC 7535", "ietf-protocol" },
        { "2001:10::/28", "orchid-deprecated", "RFC 4843", "orchidv2" },
        { "2001:20::/28", "orchidv2", "RFC 7343", "drone-det" },
        { "2001:30::/28", "drone-det", "RFC 9374", "ietf-protocol" },
        { "2001::/23", "ietf-protocol", "RFC 2928", "public", "teredo" },
        { "2001:db8::/32", "documentation", "RFC 3849", "public" },
        { "2002::/16", "6to4", "RFC 3056", "public" },
        { "2620:4f:8000::/48", "as112", "RFC 7534", "public" },
        { "3fff::/20", "documentation", "RFC 9637", "public" },
        { "5f00::/16", "srv6-sid", "RFC 9602", "reserved" },
        { "fc00::/7", "unique-local", "RFC 4193", "reserved" },
        { "fe80::/10", "link-local", "RFC 4291", "site-local" },
        { "fec0::/10", "site-local", "RFC 3879", "multicast" },
        { "ff00::/8", "multicast", "RFC 4291", "" },
        { "2000::/3", "public", "", "reserved" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const auto read = read_any_block(c.block, PlainAddress::single_address);
        const auto* written = std::get_if<WrittenBlock>(&read);
        // ASSERT ends the whole test at the first row that does not read as a Block6, since the
        // lines below need it.
        ASSERT_TRUE(written != nullptr && std::holds_alternative<Block6>(written->block));
        const Block6 block = std::get<Block6>(written->block);
        const uint128 last = last_of(block);
        // The first address may belong to a more specific block: 2001::/23 begins with teredo's
        // 2001::/32, so that row names teredo in first.
        EXPECT_EQ(address_type_of(block.address).name, c.first.empty() ? c.name : c.first);
        EXPECT_EQ(address_type_of(last).name, c.name);
        EXPECT_EQ(address_type_of(last).rfc, c.rfc);
        EXPECT_FALSE(address_type_of(last).chinese_name.empty());
        // ff00::/8 leaves after empty: its last address is all ones, with no address after it.
        if (!c.after.empty()) {
            EXPECT_EQ(address_type_of(last + 1).name, c.after);
        }
    }
    // Spot checks: 2001:db8:: inside documentation, the all-ones address inside multicast, 1fff::,
    // below 2000::/3, reserved, and an address within 2000::/3 that no listed block covers, public
    // with no RFC.
    EXPECT_EQ(address_type_of(uint128 { 0x2001'0db8 } << 96).name, "documentation");
    EXPECT_EQ(address_type_of(~uint128 { 0 }).name, "multicast");
    EXPECT_EQ(address_type_of(uint128 { 0x1FFF } << 112).name, "reserved");
    EXPECT_EQ(address_type_of(uint128 { 0x2A02'C000'0204 } << 80).name, "public");
    EXPECT_EQ(address_type_of(uint128 { 0x2A02'C000'0204 } << 80).rfc, "");
}

// The address type of every special-purpose block at its edges, and public just outside them.
#include "cidr/address_type.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace kestrin::cidr;

TEST(AddressType, HoldsAtBothEdgesOfEveryBlockAndEndsThere)
{
    struct Case {
        std::uint32_t first;
        int length;
        std::string_view name;
        std::string_view rfc;
    };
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
        const std::uint32_t last = c.first | wildcard_of(c.length);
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
    EXPECT_EQ(address_type_of(0xFFFFFFFF).name, "limited-broadcast");
    EXPECT_EQ(address_type_of(0xFFFFFFFF).rfc, "RFC 919");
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
    for (const SpecialBlock& special : special_blocks()) {
        EXPECT_FALSE(special.type.chinese_name.empty()) << special.type.name;
        EXPECT_LE(special.block.length, previous_length) << special.type.name;
        EXPECT_FALSE(has_host_bits(special.block)) << special.type.name;
        previous_length = special.block.length;
        chinese_names.insert(special.type.chinese_name);
    }
    EXPECT_EQ(chinese_names.size(), 14U); // 15 types less public, as112 named once
}

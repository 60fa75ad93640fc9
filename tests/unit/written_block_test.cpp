// A block of either family as a user writes it: every form that is read, with its prefix, zone or dotted
// tail, and every reason a text is refused, each row labelled by its text.
#include "cidr/written_block.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace kestrin::cidr;

namespace {

// Puts `high` in the upper 64 bits and ORs `low` into the lower 64, so ipv6(0x20010db800000000, 1)
// is the value written as 2001:db8::1.
constexpr uint128 ipv6(std::uint64_t high, std::uint64_t low)
{
    return uint128 { high } << 64 | low;
}

// What a row must read as: the block, its zone and whether a length was written; or the fault.
struct Read {
    AnyBlock block;
    // The text after `%`, without the `%`, and empty when none was written; "fe80::1%a:b" keeps
    // its colon in the zone.
    std::string_view zone;
    // True where a `/length` or a mask follows the address, false where the plain rule chose the
    // length, as in "fe80::1%3" with 128.
    bool length_written;
};

// One row: the text to read, the rule for an address written without a length, and either what it
// must read as or the fault it must give.
struct Case {
    std::string_view text;
    PlainAddress plain;
    std::variant<Read, BlockFault> expected;
};

constexpr auto natural = PlainAddress::natural_mask;
constexpr auto single = PlainAddress::single_address;

}

// Reads each row's text with its plain rule and checks either the block, zone and written flag, or
// the exact fault.
TEST(ReadAnyBlock, ReadsEachFormOrSaysWhyNot)
{
    const std::vector<Case> cases = {
        // IPv4's three forms; a plain address by its class or as itself, a leading zero as decimal.
        { "192.168.1.77", natural, Read { Block4 { 0xC0A8014D, 24 }, "", false } },
        { "192.168.1.77", single, Read { Block4 { 0xC0A8014D, 32 }, "", false } },
        { "010.0.0.1", natural, Read { Block4 { 0x0A000001, 8 }, "", false } },
        { " \t10.1.2.3/20\r\n", natural, Read { Block4 { 0x0A010203, 20 }, "", true } },
        { "10.1.2.3/08", single, Read { Block4 { 0x0A010203, 8 }, "", true } },
        { "10.1.2.3/32", natural, Read { Block4 { 0x0A010203, 32 }, "", true } },
        { "172.16.5.4 255.255.240.0", natural, Read { Block4 { 0xAC100504, 20 }, "", true } },
        { "172.16.5.4\t \t255.255.255.255", natural, Read { Block4 { 0xAC100504, 32 }, "", true } },
        // The whole IPv4 space, as a length or as a mask.
        { "0.0.0.0/0", natural, Read { Block4 { 0, 0 }, "", true } },
        { "10.0.0.1/00", single, Read { Block4 { 0x0A000001, 0 }, "", true } },
        { "10.0.0.1 0.0.0.0", natural, Read { Block4 { 0x0A000001, 0 }, "", true } },
        // IPv6: plain is /128 whatever the rule; lengths 0..128 of up to three digits; zones; dotted tails.
        { "2001:db8::1", natural, Read { Block6 { ipv6(0x20010db800000000, 1), 128 }, "", false } },
        { "2001:DB8::/48", single, Read { Block6 { ipv6(0x20010db800000000, 0), 48 }, "", true } },
        { "::/0", single, Read { Block6 { 0, 0 }, "", true } },
        { "::/000", single, Read { Block6 { 0, 0 }, "", true } },
        { "::/064", single, Read { Block6 { 0, 64 }, "", true } },
        { "fe80::1%eth0/64", natural, Read { Block6 { ipv6(0xfe80000000000000, 1), 64 }, "eth0", true } },
        { "fe80::1%3", natural, Read { Block6 { ipv6(0xfe80000000000000, 1), 128 }, "3", false } },
        { "fe80::1%a:b", natural, Read { Block6 { ipv6(0xfe80000000000000, 1), 128 }, "a:b", false } },
        { "::ffff:192.0.2.1/128", single, Read { Block6 { ipv6(0, 0x0000ffffc0000201), 128 }, "", true } },
        { "64:ff9b::1.2.3.4/96", single, Read { Block6 { ipv6(0x0064ff9b00000000, 0x01020304), 96 }, "", true } },
        { "1:2:3:4:5:6:7:8", single, Read { Block6 { ipv6(0x0001000200030004, 0x0005000600070008), 128 }, "", false } },

        { "", natural, BlockFault::empty },
        { " \t\r\n", natural, BlockFault::empty },
        { "abc", natural, BlockFault::not_an_address },
        { "+1.2.3.4", natural, BlockFault::not_an_address },
        { "\xEF\xBC\x91.2.3.4", natural, BlockFault::not_an_address }, // a full-width digit one
        { "1.2.3", natural, BlockFault::octet_count },
        { "1.2.3.", natural, BlockFault::octet_count },
        { "1.2.3.4.5", natural, BlockFault::octet_count },
        { "1..3.4", natural, BlockFault::octet_count },
        { "10/8", natural, BlockFault::octet_count },
        { "16909060", natural, BlockFault::octet_count },
        { "1.2.3.4 255.255.255", natural, BlockFault::octet_count },
        { "1.2.x.4", natural, BlockFault::octet_not_decimal },
        { "1.2.3.4x", natural, BlockFault::octet_not_decimal },
        { "1.2.3.4%eth0", natural, BlockFault::octet_not_decimal },
        { "0x0A.0.0.1", natural, BlockFault::octet_not_decimal },
        { "0001.2.3.4", natural, BlockFault::octet_too_long },
        { "256.1.1.1", natural, BlockFault::octet_over_255 },
        { "1.2.3.99999999999", natural, BlockFault::octet_over_255 },
        { "1.2.3.4 255.255.256.0", natural, BlockFault::octet_over_255 },
        { "1.2.3.4 /24", natural, BlockFault::blank_before_length },
        { "1.2.3.4/", natural, BlockFault::length_invalid },
        { "1.2.3.4/-1", natural, BlockFault::length_invalid },
        { "1.2.3.4/ 8", natural, BlockFault::length_invalid },
        { "1.2.3.4/032", natural, BlockFault::length_invalid },
        { "1.2.3.4/24/1", natural, BlockFault::length_invalid },
        { "1.2.3.4/24 255.255.255.0", natural, BlockFault::length_invalid },
        { "::/", natural, BlockFault::length_invalid },
        { "::/1x", natural, BlockFault::length_invalid },
        { "::/0128", natural, BlockFault::length_invalid },
        { "1.2.3.4/33", natural, BlockFault::ipv4_length_over_32 },
        { "1.2.3.4/4294967304", natural, BlockFault::ipv4_length_over_32 },
        { "::/129", natural, BlockFault::ipv6_length_over_128 },
        { "::/99999999999999999999", natural, BlockFault::ipv6_length_over_128 },
        { "10.0.0.1 255.0.255.0", natural, BlockFault::mask_not_contiguous },
        { "10.0.0.1 128.0.0.1", natural, BlockFault::mask_not_contiguous },
        { "1.2.3.4 255.255.255.0 x", natural, BlockFault::trailing_text },
        { "12345::", natural, BlockFault::ipv6_group },
        { "g::", natural, BlockFault::ipv6_group },
        { ":1:2:3:4:5:6:7", natural, BlockFault::ipv6_group },
        { "1:::2", natural, BlockFault::ipv6_group },
        { "2001:db8:: 255.255.0.0", natural, BlockFault::ipv6_dotted_tail },
        { "2001:db8::1 64", natural, BlockFault::ipv6_group },
        { "1:2:3:4:5:6:7", natural, BlockFault::ipv6_group_count },
        { "1:2:3:4:5:6:7:8:9", natural, BlockFault::ipv6_group_count },
        { "1::2:3:4:5:6:7:8", natural, BlockFault::ipv6_group_count },
        { "1:2:3:4:5:6:7:1.2.3.4", natural, BlockFault::ipv6_group_count },
        { "1::2::3", natural, BlockFault::ipv6_second_gap },
        { "2001:db8:: ffff:ffff::", natural, BlockFault::ipv6_second_gap },
        { "::ffff:01.2.3.4", natural, BlockFault::ipv6_dotted_tail },
        { "::ffff:1.2.3", natural, BlockFault::ipv6_dotted_tail },
        { "::ffff:1.2.3.256", natural, BlockFault::ipv6_dotted_tail },
        { "::1.2.3.4:5", natural, BlockFault::ipv6_dotted_tail },
        { "1.2.3.4::", natural, BlockFault::ipv6_dotted_tail },
        { "fe80::1%", natural, BlockFault::zone_invalid },
        { "fe80::1%/64", natural, BlockFault::zone_invalid },
        { "fe80::1%a b", natural, BlockFault::zone_invalid },
        { "fe80::1%a%b", natural, BlockFault::zone_invalid },
        // An IPv6 text is judged from the left: the address, then the zone, then the length.
        { "zz::%/200", natural, BlockFault::ipv6_group },
        { "::1%/200", natural, BlockFault::zone_invalid },
    };
    // Gathers each distinct fault that some row expects; after the loop its size is compared with
    // the number value of host_bits_set, so a reader fault with no row of its own shows up there.
    std::set<BlockFault> seen;
    for (const Case& c : cases) {
        // Labels any failure with the row's text, printed quoted and escaped so that blanks, tabs
        // and line breaks in it can be seen.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        // The result holds either a WrittenBlock or the BlockFault that refused the text.
        const Reading<WrittenBlock> read = read_any_block(c.text, c.plain);
        if (const auto* fault = std::get_if<BlockFault>(&c.expected)) {
            seen.insert(*fault);
            // A failed ASSERT returns from the whole test, so the later rows and the count of
            // faults seen are skipped once one row reads a text that should have been refused.
            ASSERT_TRUE(std::holds_alternative<BlockFault>(read)) << "read as a block";
            // Names both faults in words, since the enum values print only as numbers.
            EXPECT_EQ(std::get<BlockFault>(read), *fault)
                << fault_words(std::get<BlockFault>(read)) << ", expected " << fault_words(*fault);
            continue;
        }
        const Read& expected = std::get<Read>(c.expected);
        // When a good text is refused, the message gives the words of the fault that was returned.
        ASSERT_TRUE(std::holds_alternative<WrittenBlock>(read)) << fault_words(std::get<BlockFault>(read));
        const WrittenBlock& written = std::get<WrittenBlock>(read);
        // Compares the family, address and length together through AnyBlock's equality.
        EXPECT_EQ(written.block, expected.block);
        EXPECT_EQ(written.zone, expected.zone);
        EXPECT_EQ(written.length_written, expected.length_written);
    }
    // Every reason a reader gives has its row; host bits are a mode's rule.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(BlockFault::host_bits_set));
}

// Checks that fault_words gives each fault its own words, and never gives empty ones.
TEST(FaultWords, GiveEachReasonWordsOfItsOwn)
{
    std::set<std::string_view> words;
    // Covers each number from 0 through host_bits_set, the last one included, each cast to a
    // BlockFault.
    for (int fault = 0; fault <= static_cast<int>(BlockFault::host_bits_set); ++fault) {
        const std::string_view said = fault_words(static_cast<BlockFault>(fault));
        EXPECT_FALSE(said.empty()) << fault;
        // The set's insert reports false for words it already holds, so two faults that share
        // words fail here, printing the repeated words.
        EXPECT_TRUE(words.insert(said).second) << said;
    }
}

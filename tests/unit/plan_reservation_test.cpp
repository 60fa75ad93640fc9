// The reservation rules: each one's usable range, first and last address and count, for its smallest block
// and for the largest, in both families; their names in the file and the menu.
#include "plan/reservation.h"

#include "cidr/block_text.h"
#include "cidr/written_block.h"

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::plan;

namespace {

// One expected usable range: the rule, the block as written, the first and last usable addresses
// as text, and the count as decimal text, so IPv6 counts far past 64 bits compare as plain
// strings.
struct Case {
    Reservation rule;
    std::string_view block;
    std::string_view first;
    std::string_view last;
    std::string_view count;
};

// Shared by both families: the range's ends go back to text through the family's address_text, and
// the count through its text(), so one table of strings checks IPv4 and IPv6 alike.
template<cidr::Family F> void expect_usable(const Case& c, cidr::Block<F> block)
{
    const Usable<F> range = usable(c.rule, block);
    EXPECT_EQ(cidr::address_text<F>(range.first), c.first);
    EXPECT_EQ(cidr::address_text<F>(range.last), c.last);
    EXPECT_EQ(range.count.text(), c.count);
}

} // namespace

TEST(Reservation, GivesEachRulesUsableRangeForItsSmallestAndLargestBlocks)
{
    const Case cases[] = {
        { Reservation::standard, "10.0.0.7/32", "10.0.0.7", "10.0.0.7", "1" },
        { Reservation::standard, "10.0.0.6/31", "10.0.0.6", "10.0.0.7", "2" },
        { Reservation::standard, "10.0.0.4/30", "10.0.0.5", "10.0.0.6", "2" },
        { Reservation::standard, "0.0.0.0/0", "0.0.0.1", "255.255.255.254", "4294967294" },
        { Reservation::aws, "10.0.0.16/28", "10.0.0.20", "10.0.0.30", "11" },
        { Reservation::aws, "0.0.0.0/0", "0.0.0.4", "255.255.255.254", "4294967291" },
        { Reservation::azure, "10.0.0.8/29", "10.0.0.12", "10.0.0.14", "3" },
        { Reservation::azure, "0.0.0.0/0", "0.0.0.4", "255.255.255.254", "4294967291" },
        { Reservation::gcp, "10.0.0.8/29", "10.0.0.10", "10.0.0.13", "4" },
        { Reservation::gcp, "0.0.0.0/0", "0.0.0.2", "255.255.255.253", "4294967292" },
        { Reservation::oci, "10.0.0.4/30", "10.0.0.6", "10.0.0.6", "1" },
        { Reservation::oci, "0.0.0.0/0", "0.0.0.2", "255.255.255.254", "4294967293" },
        // IPv6 follows --print under every rule: only the Subnet-Router anycast address is left out.
        { Reservation::standard, "2001:db8::1/128", "2001:db8::1", "2001:db8::1", "1" },
        { Reservation::standard, "2001:db8::/127", "2001:db8::", "2001:db8::1", "2" },
        { Reservation::standard, "::/0", "::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
            "340282366920938463463374607431768211455" },
        { Reservation::aws, "2001:db8::/64", "2001:db8::1", "2001:db8::ffff:ffff:ffff:ffff", "18446744073709551615" },
        { Reservation::oci, "::/0", "::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
            "340282366920938463463374607431768211455" },
    };
    for (const Case& c : cases) {
        // All the rows run inside one test, so the trace names the rule's file name and the block
        // of whichever row fails.
        SCOPED_TRACE(std::string { file_name(c.rule) } + " " + std::string { c.block });
        const auto read = cidr::read_any_block(c.block, cidr::PlainAddress::single_address);
        const auto* written = std::get_if<cidr::WrittenBlock>(&read);
        // ASSERT stops this row before a null pointer is dereferenced if the text reads as
        // anything other than a written block.
        ASSERT_NE(written, nullptr);
        // The variant holds a block of either family; the generic lambda instantiates
        // expect_usable for whichever one this row holds.
        std::visit([&c](auto block) { expect_usable(c, block); }, written->block);
    }
}

// smallest_length gives each rule's bound per family. usable refuses with invalid_argument a block
// just one bit past the bound: /29 under aws, whose bound is 28, and /65 under gcp, whose bound is
// 64.
TEST(Reservation, BoundsOnlyTheSmallestBlock)
{
    struct Lengths {
        Reservation rule;
        int ipv4;
        int ipv6;
    };
    const Lengths cases[] = { { Reservation::standard, 32, 128 }, { Reservation::aws, 28, 64 },
        { Reservation::azure, 29, 64 }, { Reservation::gcp, 29, 64 }, { Reservation::oci, 30, 64 } };
    for (const Lengths& c : cases) {
        EXPECT_EQ(smallest_length<cidr::Ipv4>(c.rule), c.ipv4) << file_name(c.rule);
        EXPECT_EQ(smallest_length<cidr::Ipv6>(c.rule), c.ipv6) << file_name(c.rule);
    }
    EXPECT_THROW((void)usable(Reservation::aws, cidr::Block4 { 0x0A000000, 29 }), std::invalid_argument);
    EXPECT_THROW((void)usable(Reservation::gcp, cidr::Block6 { 0, 65 }), std::invalid_argument);
}

// file_name is the spelling read_reservation takes back, so each rule round-trips; menu_name is
// only for display. Reading is exact, so the menu spelling "AWS", a capitalised "Standard" and
// empty text all give no value.
TEST(Reservation, ReadsAndWritesItsNames)
{
    const std::pair<Reservation, std::string_view> menu[]
        = { { Reservation::standard, "标准" }, { Reservation::aws, "AWS" }, { Reservation::azure, "Azure" },
              { Reservation::gcp, "GCP" }, { Reservation::oci, "OCI" } };
    for (const auto& [rule, name] : menu) {
        EXPECT_EQ(read_reservation(file_name(rule)), rule);
        EXPECT_EQ(menu_name(rule), name);
    }
    EXPECT_EQ(file_name(Reservation::azure), "azure");
    EXPECT_FALSE(read_reservation("AWS"));
    EXPECT_FALSE(read_reservation("Standard"));
    EXPECT_FALSE(read_reservation(""));
}

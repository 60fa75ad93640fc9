// The subnets of a split, computed from their index, against the reference arithmetic.
#include "cidr/subnet_split.h"

#include "tests/support/reference_arithmetic.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kestrin::cidr;
namespace reference = kestrin::reference;

// Every subnet starts where the one before it ended and has the split's length: together they tile the
// network, and index_of finds each address's subnet.
TEST(SubnetSplit, TilesTheNetworkInAddressOrder)
{
    struct Case {
        Block4 network;
        int length;
    };
    // The cases cover host bits set in the network address, a split as long as the network itself
    // (exactly one subnet), and /32 splits that end at the very top of the address space.
    const Case cases[] = { { { 0xC0A8014D, 24 }, 26 }, { { 0x0A000000, 8 }, 16 }, { { 0x0A000000, 30 }, 32 },
        { { 0xFFFFFFFF, 28 }, 32 }, { { 0x80000000, 1 }, 4 }, { { 0x01020304, 20 }, 20 } };
    for (const Case& c : cases) {
        const SubnetSplit<Ipv4> split(c.network, c.length);
        SCOPED_TRACE(std::to_string(c.network.length) + " into " + std::to_string(c.length));
        ASSERT_EQ(split.network(), network_of<Ipv4>(c.network));
        ASSERT_EQ(split.count(), std::uint64_t { 1 } << (c.length - c.network.length));
        // next is 64-bit so the step past the last subnet cannot wrap. For 0xFFFFFFFF/28 into /32,
        // next reaches 0x100000000 after 16 subnets, and next - 1 is the broadcast 0xFFFFFFFF.
        std::uint64_t next = reference::subnet_of(c.network.address, c.network.length);
        for (std::uint64_t i = 0; i < split.count(); ++i) {
            const Block4 subnet = split[i];
            ASSERT_EQ(subnet.address, next);
            ASSERT_EQ(subnet.length, c.length);
            ASSERT_EQ(split.index_of(subnet.address), i);
            // Mapping both the first and the broadcast address of each subnet to index i checks
            // both ends of every subnet.
            ASSERT_EQ(split.index_of(reference::broadcast_of(subnet.address, c.length)), i);
            next += std::uint64_t { 1 } << (32 - c.length);
        }
        EXPECT_EQ(next - 1, reference::broadcast_of(c.network.address, c.network.length));
    }
}

TEST(SubnetSplit, ReachesTheLastOfTwoToTheThirtyOneSubnets)
{
    // Splitting /1 into /32 gives 2^31 subnets. The last one, index 2^31 - 1, must come out as
    // 0x7FFFFFFF/32 and map back to that index.
    const SubnetSplit<Ipv4> split({ 0x00000000, 1 }, 32);
    EXPECT_EQ(split.count(), std::uint64_t { 1 } << 31);
    EXPECT_EQ(split[split.count() - 1], (Block4 { 0x7FFFFFFF, 32 }));
    EXPECT_EQ(split.index_of(0x7FFFFFFF), split.count() - 1);
}

TEST(SubnetSplit, RefusesALengthOutsideTheNetworkAndThirtyTwo)
{
    // A split length shorter than the network's length, or past 32, is rejected.
    EXPECT_THROW(SubnetSplit<Ipv4>({ 0x0A000000, 16 }, 8), std::invalid_argument);
    EXPECT_THROW(SubnetSplit<Ipv4>({ 0x0A000000, 16 }, 33), std::invalid_argument);
}

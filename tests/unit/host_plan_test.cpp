// Subnets planned by host counts: the smallest block for each count, largest first at the lowest free
// address, and the rest as the fewest blocks; or the first count that finds no room.
#include "cidr/host_plan.h"

#include "cidr/range_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace kestrin::cidr;

TEST(HostBitsFor, GivesTheSmallestBlockWithRoomForTheHosts)
{
    struct Case {
        std::uint64_t hosts;
        std::optional<int> bits;
    };
    const Case cases[] = { { 1, 2 }, { 2, 2 }, { 3, 3 }, { 6, 3 }, { 7, 4 }, { 30, 5 }, { 50, 6 }, { 62, 6 }, { 63, 7 },
        { 254, 8 }, { 255, 9 }, { (1ULL << 31) - 2, 31 }, { (1ULL << 31) - 1, 32 }, { (1ULL << 32) - 2, 32 },
        { (1ULL << 32) - 1, std::nullopt } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hosts);
        EXPECT_EQ(host_bits_for<Ipv4>(c.hosts), c.bits);
    }
}

TEST(PlanHosts, PlacesLargestFirstAndGivesTheRestAsTheFewestBlocks)
{
    const std::uint64_t counts[] = { 20, 120, 50 };
    const auto plan = plan_hosts<Ipv4>({ 0x0A000000, 24 }, counts);
    ASSERT_TRUE(std::holds_alternative<HostPlan<Ipv4>>(plan));
    EXPECT_EQ(std::get<HostPlan<Ipv4>>(plan),
        (HostPlan<Ipv4> { { { 120, { 0x0A000000, 25 } }, { 50, { 0x0A000080, 26 } }, { 20, { 0x0A0000C0, 27 } } },
            { { 0x0A0000E0, 27 } } }));

    // Equal sizes keep the order asked; an exact fit leaves nothing free; host bits of the network are ignored.
    const std::uint64_t equal[] = { 5, 6, 3, 4 };
    EXPECT_EQ(std::get<HostPlan<Ipv4>>(plan_hosts<Ipv4>({ 0x0A000017, 27 }, equal)),
        (HostPlan<Ipv4> { { { 5, { 0x0A000000, 29 } }, { 6, { 0x0A000008, 29 } }, { 3, { 0x0A000010, 29 } },
                              { 4, { 0x0A000018, 29 } } },
            {} }));
}

TEST(PlanHosts, NamesTheFirstCountThatFindsNoRoom)
{
    const std::uint64_t too_many[] = { 100, 100, 100 };
    EXPECT_EQ(std::get<NoRoom>(plan_hosts<Ipv4>({ 0x0A000000, 24 }, too_many)).index, 2U);
    const std::uint64_t too_big[] = { 10, 300 };
    EXPECT_EQ(std::get<NoRoom>(plan_hosts<Ipv4>({ 0x0A000000, 24 }, too_big)).index, 1U);
    const std::uint64_t two_hosts[] = { 2 };
    EXPECT_TRUE(std::holds_alternative<HostPlan<Ipv4>>(plan_hosts<Ipv4>({ 0x0A000000, 30 }, two_hosts)));
    EXPECT_EQ(std::get<NoRoom>(plan_hosts<Ipv4>({ 0x0A000000, 31 }, two_hosts)).index, 0U);
}

// Random plans, checked for what makes a plan right rather than against a second planner: each block the
// smallest for its count, inside the network and aligned, placed largest first and gap-free from the start
// (so each at the lowest free address), the free rest exactly the remainder; and a failure exactly when
// the blocks' sizes add up to more than the network holds.
TEST(PlanHosts, IsMinimalDisjointInsideAndFailsExactlyWhenTheSizesDoNotFit)
{
    std::mt19937 random(23);
    for (int round = 0; round < 2000; ++round) {
        const int length = 16 + static_cast<int>(random() % 15);
        const Block4 network { static_cast<std::uint32_t>(random()) & mask_of<Ipv4>(length), length };
        std::vector<std::uint64_t> counts(1 + random() % 8);
        for (std::uint64_t& count : counts)
            count = 1 + random() % (std::uint64_t { 1 } << (32 - length)) / (1 + random() % 8);
        std::uint64_t total = 0;
        for (const std::uint64_t count : counts)
            total += std::uint64_t { 1 } << *host_bits_for<Ipv4>(count);
        SCOPED_TRACE(round);

        const auto planned = plan_hosts<Ipv4>(network, counts);
        if (total > address_count(Block4 { 0, length })) {
            ASSERT_TRUE(std::holds_alternative<NoRoom>(planned));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<HostPlan<Ipv4>>(planned));
        const HostPlan<Ipv4>& plan = std::get<HostPlan<Ipv4>>(planned);
        // Largest first, equal sizes in the order asked.
        std::vector<std::uint64_t> order = counts;
        std::stable_sort(order.begin(), order.end(),
            [](std::uint64_t a, std::uint64_t b) { return *host_bits_for<Ipv4>(a) > *host_bits_for<Ipv4>(b); });
        ASSERT_EQ(plan.subnets.size(), counts.size());
        std::uint64_t next = network.address;
        for (std::size_t i = 0; i < plan.subnets.size(); ++i) {
            const PlannedSubnet<Ipv4>& subnet = plan.subnets[i];
            const int bits = 32 - subnet.subnet.length;
            ASSERT_EQ(subnet.hosts, order[i]);
            ASSERT_EQ(bits, *host_bits_for<Ipv4>(subnet.hosts));
            ASSERT_EQ(subnet.subnet.address, next);
            ASSERT_FALSE(has_host_bits<Ipv4>(subnet.subnet));
            next += std::uint64_t { 1 } << bits;
        }
        const std::uint64_t end = std::uint64_t { network.address } + address_count(Block4 { 0, length });
        ASSERT_LE(next, end);
        EXPECT_EQ(plan.free,
            next == end ? std::vector<Block4> {}
                        : blocks_in_range<Ipv4>(static_cast<std::uint32_t>(next), static_cast<std::uint32_t>(end - 1)));
    }
}

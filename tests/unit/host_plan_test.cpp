// Subnets planned by host counts: the smallest block for each count, largest first at the lowest free
// address, and the rest as the fewest blocks; or the first count that finds no room.
#include "cidr/host_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>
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

namespace {

// The plan worked out apart from the planner, from what a plan is: each count's block the smallest whose
// 2^bits - 2 hosts hold it (a /30 at the least), the largest first and equal sizes in the order asked, laid end
// to end from the network's first address; then the rest as the fewest blocks, each the largest that is aligned
// where it starts and ends inside the network. Nothing where the blocks do not fit.
std::optional<HostPlan<Ipv4>> plan_apart(Block4 network, const std::vector<std::uint64_t>& counts)
{
    std::vector<std::pair<int, std::uint64_t>> sized;
    for (const std::uint64_t count : counts) {
        int bits = 2;
        while (bits <= 32 && (std::uint64_t { 1 } << bits) - 2 < count)
            ++bits;
        if (bits > 32)
            return std::nullopt;
        sized.emplace_back(bits, count);
    }
    std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    HostPlan<Ipv4> plan;
    std::uint64_t next = network.address;
    const std::uint64_t end = next + (std::uint64_t { 1 } << (32 - network.length));
    for (const auto& [bits, count] : sized) {
        if (next + (std::uint64_t { 1 } << bits) > end)
            return std::nullopt;
        plan.subnets.push_back({ count, { static_cast<std::uint32_t>(next), 32 - bits } });
        next += std::uint64_t { 1 } << bits;
    }
    while (next < end) {
        int bits = 0;
        while (bits < 32 && next % (std::uint64_t { 2 } << bits) == 0 && next + (std::uint64_t { 2 } << bits) <= end)
            ++bits;
        plan.free.push_back({ static_cast<std::uint32_t>(next), 32 - bits });
        next += std::uint64_t { 1 } << bits;
    }
    return plan;
}

}

// Random plans against the plan worked out apart, over networks from /16 to /30 and counts that fill a random
// share of them, often more than they hold.
TEST(PlanHosts, IsThePlanWorkedOutApart)
{
    std::mt19937 random(23);
    for (int round = 0; round < 2000; ++round) {
        const int length = 16 + static_cast<int>(random() % 15);
        const Block4 network { static_cast<std::uint32_t>(random()) & mask_of<Ipv4>(length), length };
        std::vector<std::uint64_t> counts(1 + random() % 8);
        for (std::uint64_t& count : counts)
            count = 1 + random() % (std::uint64_t { 1 } << (32 - length)) / (1 + random() % 8);
        SCOPED_TRACE(round);

        const auto planned = plan_hosts<Ipv4>(network, counts);
        const std::optional<HostPlan<Ipv4>> expected = plan_apart(network, counts);
        if (!expected) {
            EXPECT_TRUE(std::holds_alternative<NoRoom>(planned));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<HostPlan<Ipv4>>(planned));
        EXPECT_EQ(std::get<HostPlan<Ipv4>>(planned), *expected);
    }
}

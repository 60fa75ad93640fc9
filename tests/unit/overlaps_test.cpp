// The overlaps in a plan against the plain way of finding them: every pair of blocks compared.
#include "cidr/overlaps.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

using namespace kestrin::cidr;

namespace {

// What each block overlaps, the plain way: the smallest block of the plan that holds it, strictly or as an
// earlier equal one, the earliest of equal smallest ones; nothing for a block that overlaps none.
template<typename F> std::vector<std::optional<Overlap>> plainly(const std::vector<Block<F>>& plan)
{
    // For each block, scans every other block that holds it and keeps the longest prefix, the
    // smallest holder, taking the earliest among equal lengths; an equal block counts only when it
    // comes first, so of repeats only the later ones are reported, each against the earliest.
    std::vector<std::optional<Overlap>> found(plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        for (std::size_t j = 0; j < plan.size(); ++j) {
            const bool equal = plan[i] == plan[j];
            if (i == j || !holds(plan[j], plan[i]) || (equal && j > i))
                continue;
            if (!found[i] || plan[j].length > plan[found[i]->container].length
                || (plan[j].length == plan[found[i]->container].length && j < found[i]->container))
                found[i] = Overlap { i, j, equal };
        }
    }
    return found;
}

template<typename F> void expect_plain_answer(const std::vector<Block<F>>& plan)
{
    const std::vector<Overlap> found = overlaps<F>(plan);
    std::vector<std::optional<Overlap>> by_block(plan.size());
    // The result must name each block at most once and be sorted by address, ties by shorter
    // prefix, before it is matched block by block against the plain answer.
    for (std::size_t k = 0; k < found.size(); ++k) {
        ASSERT_FALSE(by_block[found[k].index]) << "reported twice: " << found[k].index;
        by_block[found[k].index] = found[k];
        if (k > 0) {
            const Block<F> before = plan[found[k - 1].index];
            const Block<F> here = plan[found[k].index];
            ASSERT_TRUE(
                before.address < here.address || (before.address == here.address && before.length <= here.length))
                << "out of address order at " << k;
        }
    }
    EXPECT_EQ(by_block, plainly(plan));
}

}

TEST(Overlaps, FindsTheBlocksInsideOthersAndTheRepeatsOnceEach)
{
    // 10.0.0.0/8, then two /16s inside it, one of them twice, and a block apart.
    const std::vector<Block4> plan = { { 0x0A000000, 8 }, { 0x0A010000, 16 }, { 0xC0A80000, 24 }, { 0x0A010000, 16 },
        { 0x0A020000, 16 }, { 0x0A010100, 24 } };
    // Block 3 repeats block 1 and is reported as equal; block 5 lies in block 1 rather than just
    // the /8, and block 2 lies in nothing. Address order puts block 4 last.
    EXPECT_EQ(overlaps<Ipv4>(plan),
        (std::vector<Overlap> { { 1, 0, false }, { 3, 1, true }, { 5, 1, false }, { 4, 0, false } }));
    // Adjacent /24s touch but do not overlap.
    EXPECT_EQ(overlaps<Ipv4>(std::vector<Block4> { { 0x0A000000, 24 }, { 0x0A000100, 24 } }), std::vector<Overlap> {});
    // The repeated /0 is reported as equal to the first, and the /128 lies in the first /0.
    EXPECT_EQ(overlaps<Ipv6>(std::vector<Block6> { { 0, 0 }, { 0, 128 }, { 0, 0 } }),
        (std::vector<Overlap> { { 2, 0, true }, { 1, 0, false } }));
}

TEST(Overlaps, AgreesWithComparingEveryPair)
{
    // A fixed seed makes the 400 rounds reproducible; blocks in a round share a base so they crowd
    // together and often overlap, and about one draw in five repeats an earlier block.
    std::mt19937_64 random(31);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        std::vector<Block4> plan;
        const std::uint32_t base = static_cast<std::uint32_t>(random()) & 0xFFFF0000;
        for (std::uint64_t i = random() % 40; i > 0; --i) {
            if (!plan.empty() && random() % 5 == 0) {
                plan.push_back(plan[random() % plan.size()]);
                continue;
            }
            plan.push_back(network_of(
                Block4 { base + static_cast<std::uint32_t>(random() % 0x2000), static_cast<int>(16 + random() % 17) }));
        }
        expect_plain_answer(plan);

        std::vector<Block6> plan6;
        const uint128 base6 = uint128 { random() } << 64;
        for (std::uint64_t i = random() % 40; i > 0; --i) {
            if (!plan6.empty() && random() % 5 == 0) {
                plan6.push_back(plan6[random() % plan6.size()]);
                continue;
            }
            // IPv6 blocks differ only in bits 56 to 63 and the low byte, with prefix lengths from
            // 56 to 128.
            plan6.push_back(network_of(Block6 { base6 | uint128 { random() % 0x100 } << 56 | (random() % 0x100),
                static_cast<int>(56 + random() % 73) }));
        }
        expect_plain_answer(plan6);
    }
}

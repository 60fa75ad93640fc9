// Ranges and unions as the fewest CIDR blocks. A cover of disjoint aligned blocks, in order, with no two
// sibling blocks that would merge into their parent, is the one canonical (and smallest) cover; each case
// is checked for exactly that, and for covering what it must and nothing more.
#include "cidr/range_blocks.h"

#include "tests/support/reference_arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

using namespace kestrin::cidr;

namespace {

using kestrin::reference::Interval;
using kestrin::reference::merged;

// The inclusive first and last addresses of the block.
Interval interval_of(Block4 block)
{
    return { subnet_of(block), broadcast_of(block) };
}

// The blocks are the canonical cover of exactly `expected`.
void expect_canonical_cover(const std::vector<Block4>& blocks, const std::vector<Interval>& expected)
{
    // Requires, in order, that each block has no host bits, starts after the previous block's last
    // address (so blocks are disjoint and ascending), and forms no mergeable pair. The union of
    // the blocks must then equal `expected` exactly.
    std::vector<Interval> covered;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block4 block = blocks[i];
        ASSERT_FALSE(has_host_bits(block)) << i;
        if (i > 0) {
            const Block4 before = blocks[i - 1];
            ASSERT_LT(std::uint64_t { broadcast_of(before) }, std::uint64_t { block.address }) << "order, " << i;
            const bool siblings = before.length == block.length && before.length > 0
                && subnet_of<Ipv4>({ before.address, before.length - 1 })
                    == subnet_of<Ipv4>({ block.address, block.length - 1 });
            ASSERT_FALSE(siblings) << "mergeable pair at " << i;
        }
        covered.push_back(interval_of(block));
    }
    EXPECT_EQ(merged(covered), expected);
}

}

TEST(BlocksInRange, CoverTheRangeExactlyWithTheFewestBlocks)
{
    // Edge ranges: the whole space, the first and last single addresses, a /24 without its ends,
    // an aligned /24, everything but the two end addresses, and two addresses straddling the
    // midpoint.
    const std::vector<Interval> ranges = { { 0, 0xFFFFFFFF }, { 0, 0 }, { 0xFFFFFFFF, 0xFFFFFFFF },
        { 0x0A000001, 0x0A0000FE }, { 0x0A000000, 0x0A0000FF }, { 1, 0xFFFFFFFE }, { 0x7FFFFFFF, 0x80000000 } };
    for (const auto& [first, last] : ranges) {
        SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
        expect_canonical_cover(
            blocks_in_range<Ipv4>(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)),
            { { first, last } });
    }
    EXPECT_EQ(blocks_in_range<Ipv4>(0, 0xFFFFFFFF), (std::vector<Block4> { { 0, 0 } }));
    // The 1..0xFFFFFFFE cover rises from 1/32 to a /2 in the lower half and falls back
    // symmetrically in the upper half: 31 + 31 = 62 blocks.
    EXPECT_EQ(blocks_in_range<Ipv4>(1, 0xFFFFFFFE).size(), 62U);

    std::mt19937 random(11);
    // Even rounds take ranges shorter than 5000 addresses; odd rounds take two random ends,
    // swapped into order.
    for (int i = 0; i < 2000; ++i) {
        std::uint32_t first = static_cast<std::uint32_t>(random());
        std::uint32_t last
            = i % 2 == 0 ? first + static_cast<std::uint32_t>(random() % 5000) : static_cast<std::uint32_t>(random());
        if (last < first)
            std::swap(first, last);
        SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
        expect_canonical_cover(blocks_in_range<Ipv4>(first, last), { { first, last } });
    }
}

TEST(Aggregate, CoversTheUnionWithTheFewestBlocks)
{
    EXPECT_EQ(aggregate<Ipv4>({}), std::vector<Block4> {});
    EXPECT_EQ(aggregate<Ipv4>({ { 0x0A000000, 25 }, { 0x0A000080, 25 }, { 0x0A000100, 24 } }),
        (std::vector<Block4> { { 0x0A000000, 23 } }));
    EXPECT_EQ(aggregate<Ipv4>({ { 0x0A0000FF, 24 }, { 0x0A000000, 8 }, { 0x0A000000, 8 } }),
        (std::vector<Block4> { { 0x0A000000, 8 } }));
    EXPECT_EQ(aggregate<Ipv4>({ { 0xFFFFFFFF, 32 }, { 0, 1 }, { 0x80000000, 1 } }), (std::vector<Block4> { { 0, 0 } }));

    // Random sets: many near one another, so that they overlap, nest, repeat and touch.
    std::mt19937 random(17);
    for (int round = 0; round < 300; ++round) {
        std::vector<Block4> blocks;
        std::vector<Interval> intervals;
        // The base is aligned to a /16 and offsets stay under 0x4000, so blocks cluster. Every
        // tenth round allows lengths 1–32, and the others use 18–32.
        const std::uint32_t base = static_cast<std::uint32_t>(random()) & 0xFFFF0000;
        for (std::uint32_t i = 1 + random() % 60; i > 0; --i) {
            const Block4 block = network_of<Ipv4>({ base + static_cast<std::uint32_t>(random() % 0x4000),
                round % 10 == 0 ? static_cast<int>(1 + random() % 32) : static_cast<int>(18 + random() % 15) });
            blocks.push_back(block);
            intervals.push_back(interval_of(block));
        }
        SCOPED_TRACE(round);
        expect_canonical_cover(aggregate(blocks), merged(intervals));
    }
}

namespace {

// The addresses of `kept` that are in none of `holes`, the plain way: each kept interval cut by each hole.
std::vector<Interval> difference(const std::vector<Interval>& kept, const std::vector<Interval>& holes)
{
    // Each hole splits every piece it meets into the parts left and right of it, and pieces it
    // misses pass through; for example, 0..99 cut by 10..19 leaves 0..9 and 20..99.
    std::vector<Interval> rest = kept;
    for (const Interval& hole : holes) {
        std::vector<Interval> cut;
        for (const Interval& piece : rest) {
            if (hole.last < piece.first || hole.first > piece.last) {
                cut.push_back(piece);
                continue;
            }
            if (hole.first > piece.first)
                cut.push_back({ piece.first, hole.first - 1 });
            if (hole.last < piece.last)
                cut.push_back({ hole.last + 1, piece.last });
        }
        rest = cut;
    }
    return merged(rest);
}

}

TEST(Exclude, LeavesTheNetworksLessTheBlocksAsTheFewestBlocks)
{
    // /0 less /0 is empty, a network with no holes is kept, and a /24 less its lower /25 leaves
    // the upper /25.
    EXPECT_EQ(exclude<Ipv4>({ { 0, 0 } }, { { 0, 0 } }), std::vector<Block4> {});
    EXPECT_EQ(exclude<Ipv4>({ { 0x0A000000, 24 } }, {}), (std::vector<Block4> { { 0x0A000000, 24 } }));
    EXPECT_EQ(
        exclude<Ipv4>({ { 0x0A000000, 24 } }, { { 0x0A000000, 25 } }), (std::vector<Block4> { { 0x0A000080, 25 } }));
    // The private ranges out of the whole space: what a VPN's allowed addresses must be.
    const std::vector<Block4> allowed
        = exclude<Ipv4>({ { 0, 0 } }, { { 0x0A000000, 8 }, { 0xAC100000, 12 }, { 0xC0A80000, 16 } });
    expect_canonical_cover(allowed,
        { { 0, 0x09FFFFFF }, { 0x0B000000, 0xAC0FFFFF }, { 0xAC200000, 0xC0A7FFFF }, { 0xC0A90000, 0xFFFFFFFF } });

    std::mt19937 random(23);
    for (int round = 0; round < 300; ++round) {
        std::vector<Block4> networks;
        std::vector<Block4> holes;
        std::vector<Interval> kept;
        std::vector<Interval> cut;
        const std::uint32_t base = static_cast<std::uint32_t>(random()) & 0xFFFF0000;
        // Uses zero to seven networks (possibly none) and zero to thirty-nine holes, clustered as
        // in the aggregate test; the expected result is the plain difference of the merged
        // intervals.
        for (std::uint32_t i = random() % 8; i > 0; --i) {
            networks.push_back(network_of(
                Block4 { base + static_cast<std::uint32_t>(random() % 0x4000), static_cast<int>(16 + random() % 17) }));
            kept.push_back(interval_of(networks.back()));
        }
        for (std::uint32_t i = random() % 40; i > 0; --i) {
            holes.push_back(network_of(
                Block4 { base + static_cast<std::uint32_t>(random() % 0x4000), static_cast<int>(18 + random() % 15) }));
            cut.push_back(interval_of(holes.back()));
        }
        SCOPED_TRACE(round);
        expect_canonical_cover(exclude<Ipv4>(networks, holes), difference(merged(kept), merged(cut)));
    }
}

// The 128-bit word at the ends of the space: nothing wraps round.
TEST(RangeBlocks6, CoverRangesAndUnionsUpToTheLastAddress)
{
    const uint128 last = ~uint128 { 0 };
    // As with IPv4, 1..last−1 needs 127 blocks on each side of the midpoint, 254 in all.
    EXPECT_EQ(blocks_in_range<Ipv6>(0, last), (std::vector<Block6> { { 0, 0 } }));
    EXPECT_EQ(blocks_in_range<Ipv6>(last, last), (std::vector<Block6> { { last, 128 } }));
    EXPECT_EQ(blocks_in_range<Ipv6>(1, last - 1).size(), 254U);
    // From 2001:db8::1 to ::10 the cover is a /128 at 1, a /127 at 2, a /126 at 4–7, a /125 at
    // 8–15, and a /128 at 0x10.
    const std::vector<Block6> documentation
        = blocks_in_range<Ipv6>(uint128 { 0x2001'0db8 } << 96 | 1, uint128 { 0x2001'0db8 } << 96 | 0x10);
    EXPECT_EQ(documentation,
        (std::vector<Block6> { { uint128 { 0x2001'0db8 } << 96 | 1, 128 }, { uint128 { 0x2001'0db8 } << 96 | 2, 127 },
            { uint128 { 0x2001'0db8 } << 96 | 4, 126 }, { uint128 { 0x2001'0db8 } << 96 | 8, 125 },
            { uint128 { 0x2001'0db8 } << 96 | 0x10, 128 } }));

    EXPECT_EQ(
        aggregate<Ipv6>({ { last, 128 }, { 0, 1 }, { uint128 { 1 } << 127, 1 } }), (std::vector<Block6> { { 0, 0 } }));
    // The /127s at …FE and …FC together fill …FC–…FF, which is one /126 starting at last − 3.
    EXPECT_EQ(aggregate<Ipv6>({ { last - 1, 127 }, { last - 3, 127 } }), (std::vector<Block6> { { last - 3, 126 } }));
    EXPECT_EQ(exclude<Ipv6>({ { 0, 0 } }, { { 0, 1 } }), (std::vector<Block6> { { uint128 { 1 } << 127, 1 } }));
    // Removing the last address leaves one block of each length from 1 to 128.
    EXPECT_EQ(exclude<Ipv6>({ { 0, 0 } }, { { last, 128 } }).size(), 128U);
    EXPECT_EQ(exclude<Ipv6>({ { 0, 0 } }, { { 0, 0 } }), std::vector<Block6> {});
}

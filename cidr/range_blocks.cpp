#include "cidr/range_blocks.h"

#include <algorithm>

namespace kestrin::cidr {

std::vector<Block> blocks_in_range(std::uint32_t first, std::uint32_t last)
{
    std::vector<Block> blocks;
    for_each_block_in_range(first, last, [&blocks](Block block) { blocks.push_back(block); });
    return blocks;
}

std::vector<Block> aggregate(std::vector<Block> blocks)
{
    // Sorted by network, wider blocks first among equal starts, one sweep merges every overlap and every
    // pair that touches.
    for (Block& block : blocks)
        block = network_of(block);
    std::sort(blocks.begin(), blocks.end(),
        [](Block a, Block b) { return a.address != b.address ? a.address < b.address : a.length < b.length; });
    std::vector<Block> merged;
    std::size_t i = 0;
    while (i < blocks.size()) {
        const std::uint32_t first = blocks[i].address;
        std::uint64_t end = std::uint64_t { broadcast_of(blocks[i]) } + 1;
        for (++i; i < blocks.size() && blocks[i].address <= end; ++i)
            end = std::max(end, std::uint64_t { broadcast_of(blocks[i]) } + 1);
        for_each_block_in_range(
            first, static_cast<std::uint32_t>(end - 1), [&merged](Block block) { merged.push_back(block); });
    }
    return merged;
}

} // namespace kestrin::cidr

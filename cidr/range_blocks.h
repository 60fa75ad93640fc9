// Address ranges as CIDR blocks: the fewest blocks that cover a range exactly, and the fewest that cover
// the union of many blocks. Both answers are unique, in address order.
#pragma once

#include "cidr/block.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace kestrin::cidr {

// Calls emit(Block) for each block of the fewest that cover first..last exactly (first <= last): at
// most 62 of them, the largest aligned block at each step.
template<typename Emit> void for_each_block_in_range(std::uint32_t first, std::uint32_t last, Emit&& emit)
{
    std::uint64_t start = first;
    const std::uint64_t end = std::uint64_t { last } + 1;
    while (start < end) {
        // The largest block that starts here (its alignment) and does not run past the end.
        int host_bits = start == 0 ? 32 : std::countr_zero(start);
        while ((std::uint64_t { 1 } << host_bits) > end - start)
            --host_bits;
        emit(Block { static_cast<std::uint32_t>(start), 32 - host_bits });
        start += std::uint64_t { 1 } << host_bits;
    }
}

[[nodiscard]] std::vector<Block> blocks_in_range(std::uint32_t first, std::uint32_t last);

// The fewest blocks covering the union of `blocks`, whose host bits are ignored. O(n log n).
[[nodiscard]] std::vector<Block> aggregate(std::vector<Block> blocks);

} // namespace kestrin::cidr

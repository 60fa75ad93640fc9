// Address ranges as CIDR blocks, in either family: the fewest blocks that cover a range exactly, and the
// fewest that cover the union of many blocks. Both answers are unique, in address order.
#pragma once

#include "cidr/block.h"

#include <vector>

namespace kestrin::cidr {

// Calls take(Block<F>) for each block of the fewest that cover first..last exactly (first <= last): at
// most 2 * F::bits - 2 of them, the largest aligned block at each step. (Not named emit: Qt defines that word
// away, and the window includes this header.)
template<typename F, typename Take>
void for_each_block_in_range(typename F::Word first, typename F::Word last, Take&& take)
{
    using Word = typename F::Word;
    for (Word start = first;;) {
        // The largest block that starts here (its alignment) and does not run past the end; its size less
        // one, which fits a word even for the whole space.
        int host_bits = start == 0 ? F::bits : trailing_zeros(start);
        while (low_ones<Word>(host_bits) > last - start)
            --host_bits;
        take(Block<F> { start, F::bits - host_bits });
        const Word block_last = start + low_ones<Word>(host_bits);
        if (block_last == last)
            return;
        start = block_last + 1;
    }
}

template<typename F> [[nodiscard]] std::vector<Block<F>> blocks_in_range(typename F::Word first, typename F::Word last)
{
    std::vector<Block<F>> blocks;
    for_each_block_in_range<F>(first, last, [&blocks](Block<F> block) { blocks.push_back(block); });
    return blocks;
}

// A run of addresses, both ends included.
template<typename F> struct Span {
    using family = F;

    typename F::Word first { 0 };
    typename F::Word last { 0 };

    friend constexpr bool operator==(const Span&, const Span&) = default;
};

// The spans that the blocks cover, merged where they overlap or touch, in address order; the blocks' host
// bits are ignored. O(n log n).
template<typename F> [[nodiscard]] std::vector<Span<F>> covered_spans(std::vector<Block<F>> blocks);

// The fewest blocks covering the union of `blocks`, whose host bits are ignored. O(n log n).
template<typename F> [[nodiscard]] std::vector<Block<F>> aggregate(std::vector<Block<F>> blocks);

// The addresses of `networks` less those of `excluded`, as the fewest blocks; host bits are ignored.
// O(n log n) in all the blocks given.
template<typename F>
[[nodiscard]] std::vector<Block<F>> exclude(std::vector<Block<F>> networks, std::vector<Block<F>> excluded);

} // namespace kestrin::cidr

#include "cidr/range_blocks.h"

#include <algorithm>

namespace kestrin::cidr {

template<typename F> std::vector<Span<F>> covered_spans(std::vector<Block<F>> blocks)
{
    // Sorted by network, wider blocks first among equal starts, one sweep merges every overlap and every
    // pair that touches.
    for (Block<F>& block : blocks)
        block = network_of(block);
    std::sort(blocks.begin(), blocks.end(),
        [](Block<F> a, Block<F> b) { return a.address != b.address ? a.address < b.address : a.length < b.length; });
    std::vector<Span<F>> spans;
    for (const Block<F> block : blocks) {
        const auto last = last_of(block);
        // Touching: the span ends just before this block, unless it ends at the last address of all.
        if (!spans.empty() && (spans.back().last == ~typename F::Word { 0 } || block.address <= spans.back().last + 1))
            spans.back().last = std::max(spans.back().last, last);
        else
            spans.push_back({ block.address, last });
    }
    return spans;
}

template<typename F> std::vector<Block<F>> aggregate(std::vector<Block<F>> blocks)
{
    std::vector<Block<F>> merged;
    for (const Span<F> span : covered_spans(std::move(blocks)))
        for_each_block_in_range<F>(span.first, span.last, [&merged](Block<F> block) { merged.push_back(block); });
    return merged;
}

template<typename F> std::vector<Block<F>> exclude(std::vector<Block<F>> networks, std::vector<Block<F>> excluded)
{
    using Word = typename F::Word;
    const std::vector<Span<F>> kept = covered_spans(std::move(networks));
    const std::vector<Span<F>> holes = covered_spans(std::move(excluded));
    std::vector<Block<F>> blocks;
    const auto emit = [&blocks](Block<F> block) { blocks.push_back(block); };
    // Both lists are sorted and disjoint: one walk over the holes for all the spans kept.
    std::size_t hole = 0;
    for (const Span<F> span : kept) {
        Word start = span.first;
        bool open = true; // addresses from `start` to span.last are still to be given
        while (hole < holes.size() && holes[hole].last < start)
            ++hole;
        for (std::size_t h = hole; open && h < holes.size() && holes[h].first <= span.last; ++h) {
            if (holes[h].first > start)
                for_each_block_in_range<F>(start, holes[h].first - 1, emit);
            if (holes[h].last >= span.last)
                open = false;
            else
                start = holes[h].last + 1;
        }
        if (open)
            for_each_block_in_range<F>(start, span.last, emit);
    }
    return blocks;
}

template std::vector<Span<Ipv4>> covered_spans(std::vector<Block4>);
template std::vector<Span<Ipv6>> covered_spans(std::vector<Block6>);
template std::vector<Block4> aggregate(std::vector<Block4>);
template std::vector<Block6> aggregate(std::vector<Block6>);
template std::vector<Block4> exclude(std::vector<Block4>, std::vector<Block4>);
template std::vector<Block6> exclude(std::vector<Block6>, std::vector<Block6>);

} // namespace kestrin::cidr

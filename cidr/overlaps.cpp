#include "cidr/overlaps.h"

#include <algorithm>

namespace kestrin::cidr {

template<typename F> std::vector<Overlap> overlaps(std::span<const Block<F>> plan)
{
    // Sorted with their places beside them, not as places alone: a million blocks sort several times as
    // fast when a comparison need not fetch them (bench/cidr_bench).
    struct Entry {
        Block<F> block;
        std::size_t index;
    };
    std::vector<Entry> order(plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i)
        order[i] = { plan[i], i };
    std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        if (a.block.address != b.block.address)
            return a.block.address < b.block.address;
        return a.block.length != b.block.length ? a.block.length < b.block.length : a.index < b.index;
    });
    // Blocks are nested or apart, never half over each other: in this order the blocks that hold the current
    // one form a chain, innermost last, and a block off the chain is done with once one outside it comes.
    std::vector<Overlap> found;
    std::vector<const Entry*> chain;
    for (const Entry& entry : order) {
        while (!chain.empty() && !holds(chain.back()->block, entry.block))
            chain.pop_back();
        if (chain.empty()) {
            chain.push_back(&entry);
            continue;
        }
        const bool equal = chain.back()->block == entry.block;
        found.push_back({ entry.index, chain.back()->index, equal });
        // The first of equal blocks stands for them all.
        if (!equal)
            chain.push_back(&entry);
    }
    return found;
}

template std::vector<Overlap> overlaps(std::span<const Block4>);
template std::vector<Overlap> overlaps(std::span<const Block6>);

} // namespace kestrin::cidr

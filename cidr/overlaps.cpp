#include "cidr/overlaps.h"

#include <algorithm>
#include <numeric>

namespace kestrin::cidr {

template<typename F> std::vector<Overlap> overlaps(std::span<const BasicBlock<F>> plan)
{
    std::vector<std::size_t> order(plan.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::sort(order.begin(), order.end(), [&plan](std::size_t a, std::size_t b) {
        const BasicBlock<F> x = plan[a];
        const BasicBlock<F> y = plan[b];
        if (x.address != y.address)
            return x.address < y.address;
        return x.length != y.length ? x.length < y.length : a < b;
    });
    // Blocks are nested or apart, never half over each other: in this order the blocks that hold the current
    // one form a chain, innermost last, and a block off the chain is done with once one outside it comes.
    std::vector<Overlap> found;
    std::vector<std::size_t> chain;
    for (const std::size_t index : order) {
        const BasicBlock<F> block = plan[index];
        while (!chain.empty() && !holds(plan[chain.back()], block))
            chain.pop_back();
        if (chain.empty()) {
            chain.push_back(index);
            continue;
        }
        const bool equal = plan[chain.back()] == block;
        found.push_back({ index, chain.back(), equal });
        // The first of equal blocks stands for them all.
        if (!equal)
            chain.push_back(index);
    }
    return found;
}

template std::vector<Overlap> overlaps(std::span<const Block>);
template std::vector<Overlap> overlaps(std::span<const Block6>);

} // namespace kestrin::cidr

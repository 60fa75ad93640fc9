// The overlaps in a plan of blocks, in either family. Two CIDR blocks overlap exactly when one holds the
// other, so an overlap is a block that lies inside another block of the plan, or equals one that comes before
// it. Each such block is found once, with the smallest block that holds it (the earliest of equal ones), in
// one sort and one sweep: O(n log n).
#pragma once

#include "cidr/block.h"

#include <cstddef>
#include <span>
#include <vector>

namespace kestrin::cidr {

struct Overlap {
    std::size_t index { 0 }; // the block that overlaps, by its place in the plan
    std::size_t container { 0 }; // the smallest block that holds it
    bool equal { false }; // the two are the same block

    friend bool operator==(const Overlap&, const Overlap&) = default;
};

// The overlaps of `plan` (blocks without host bits), in address order, wider blocks first among equal
// starts, then by their place in the plan.
template<typename F> [[nodiscard]] std::vector<Overlap> overlaps(std::span<const Block<F>> plan);

} // namespace kestrin::cidr

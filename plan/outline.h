// A plan as a file lists it, before it is built: a title, a rule, and for each root its network and the
// blocks listed under it (leaves and labelled parents, in any order). The file reader and the imports fill
// one; Plan::build (plan.h) checks it and makes the tree.
#pragma once

#include "cidr/block.h"
#include "plan/labels.h"
#include "plan/reservation.h"

#include <string>
#include <vector>

namespace kestrin::plan {

struct ListedBlock {
    cidr::AnyBlock block;
    Labels labels;

    friend bool operator==(const ListedBlock&, const ListedBlock&) = default;
};

struct RootOutline {
    cidr::AnyBlock network;
    // The network's own labels are those of a listed block equal to it.
    std::vector<ListedBlock> blocks;

    friend bool operator==(const RootOutline&, const RootOutline&) = default;
};

struct PlanOutline {
    std::string title;
    Reservation reservation { Reservation::standard };
    std::vector<RootOutline> roots;

    friend bool operator==(const PlanOutline&, const PlanOutline&) = default;
};

} // namespace kestrin::plan

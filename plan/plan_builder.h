// Builds a plan from its roots and their listed blocks as they arrive, the way a file reader meets them, with
// no outline of the whole file: each block becomes a node at once, the leaf that holds it divided down to it,
// so that reading holds the plan and little more. Blocks may come in any order; in address order, as a
// written file lists them, each costs a few steps. Refuses what Plan::build promises to refuse, in the same
// words, and picks the same refusal when there are several: the title's first, then the first block in the
// order given that is refused on its own (host bits, outside its root, smaller than the rule allows, labels
// over their limits), then overlapping roots and repeated blocks of IPv4, then of IPv6, then too many
// leaves. So the rule and the title may come after the blocks. Plan::build is a loop over an outline through
// this; the file's text is plan_document.h's.
#pragma once

#include "cidr/block.h"
#include "plan/labels.h"
#include "plan/plan.h"
#include "plan/reservation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrin::plan {

class PlanBuilder {
public:
    void set_title(std::string title);
    void set_reservation(Reservation rule);
    // A root; the blocks that follow are listed under it, until the next root.
    void add_root(const cidr::AnyBlock& network);
    // A leaf or a labelled parent of the last root added. Throws std::logic_error before any root.
    void add_block(const cidr::AnyBlock& block, Labels&& labels);

    // The plan, or the one line that refuses it. Once only: the builder is spent after it.
    [[nodiscard]] std::variant<Plan, std::string> finish();

private:
    // The first block found smaller than one rule allows, in case the plan's rule is that one.
    struct Smaller {
        std::size_t index { 0 };
        cidr::AnyBlock block;
    };

    template<cidr::Family F> struct Root {
        cidr::Block<F> network;
        std::optional<cidr::Block<F>> repeated; // the first in address order listed twice
        std::vector<cidr::Block<F>> unplaced; // listed once the plan was full, kept to find repeats among them
    };

    template<cidr::Family F> struct Family {
        struct At {
            std::uint32_t id;
            typename F::Word address;
        };
        // In the order given; the tree holds their nodes in the same order until finish() sorts them.
        std::vector<Root<F>> roots;
        // The nodes from the current root down to the last block placed in it: the next block in address
        // order lies below one of them.
        std::vector<At> path;
    };

    template<cidr::Family F> [[nodiscard]] Family<F>& family();
    template<cidr::Family F> [[nodiscard]] const Family<F>& family() const;
    template<cidr::Family F> void take_root(cidr::Block<F> network);
    template<cidr::Family F> void take_block(const cidr::AnyBlock& block, Labels&& labels);
    template<cidr::Family F> void place(cidr::Block<F> block, Labels&& labels);
    template<cidr::Family F> void note_smaller(cidr::Block<F> block);
    template<cidr::Family F> [[nodiscard]] std::optional<std::string> structure_refusal() const;
    void refuse(std::string reason);

    Plan plan_;
    std::string title_;
    Reservation rule_ { Reservation::standard };
    Family<cidr::Ipv4> v4_;
    Family<cidr::Ipv6> v6_;
    bool current_ipv6_ { false };
    bool has_root_ { false };

    std::size_t index_ { 0 }; // roots and blocks taken so far
    std::optional<std::string> refusal_; // the first block refused on its own; later ones are not looked at
    std::size_t refusal_index_ { 0 };
    std::array<std::optional<Smaller>, reservations.size()> smaller_; // by rule
    bool full_ { false }; // max_leaves reached: no more dividing
};

} // namespace kestrin::plan

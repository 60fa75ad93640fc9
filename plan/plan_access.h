// The edits' way into a plan's storage: its trees, its rows, its title and rule. Used inside plan/ only;
// everyone else changes a plan through edit.h.
#pragma once

#include "plan/plan.h"
#include "plan/tree.h"

#include <cstdint>
#include <string>

namespace kestrin::plan {

struct PlanAccess {
    template<cidr::Family F> [[nodiscard]] static detail::Tree<F>& tree(Plan& plan)
    {
        if constexpr (F::version == 4)
            return plan.v4_;
        else
            return plan.v6_;
    }

    template<cidr::Family F> [[nodiscard]] static const detail::Tree<F>& tree(const Plan& plan)
    {
        return plan.tree<F>();
    }

    template<cidr::Family F> [[nodiscard]] static NodeId node(std::uint32_t index)
    {
        return NodeId { F::version == 6, index };
    }
    [[nodiscard]] static std::uint32_t index(NodeId node) { return node.index(); }

    // A root's place in canonical order from its place among its family's roots.
    template<cidr::Family F> [[nodiscard]] static std::size_t canonical_place(const Plan& plan, std::size_t place)
    {
        return F::version == 4 ? place : plan.v4_.roots().size() + place;
    }

    // Recounts a changed node and its ancestors, and its root's rows.
    template<cidr::Family F> static void settle(Plan& plan, std::uint32_t id)
    {
        detail::Tree<F>& tree = PlanAccess::tree<F>(plan);
        const std::size_t place = tree.recount_path(id);
        plan.rows_.set(canonical_place<F>(plan, place), tree[tree.roots()[place].node].rows);
    }

    // After a root is added or removed.
    static void reset_rows(Plan& plan);

    static void set_title(Plan& plan, std::string title) { plan.title_ = std::move(title); }
    static void set_reservation(Plan& plan, Reservation rule) { plan.reservation_ = rule; }
};

} // namespace kestrin::plan

// A plan: a title, a reservation rule and roots of either family that do not overlap, each a binary tree of
// blocks whose leaves tile it, and labels on any block. Builds one from an outline and answers every query
// the file writer, `--plan` and the planner window ask: nodes by CIDR, their blocks, labels, free flags and
// usable counts, per-root summaries, a visit in written order, and the window's rows (with collapsed
// parents) by number. Queries and row lookups walk one path. Changes come only through the edits
// (edit.h), undo through history.h; the file's text is plan_file.h's.
#pragma once

#include "cidr/block.h"
#include "plan/address_count.h"
#include "plan/labels.h"
#include "plan/outline.h"
#include "plan/reservation.h"
#include "plan/tree.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrin::plan {

// The most leaves a plan holds: a bound on memory (about 1.3 GB of IPv6 nodes) that a file or an edit
// cannot pass.
inline constexpr std::size_t max_leaves = std::size_t { 1 } << 24;

// A block of the plan. Valid until the next edit: a join or a removed root frees nodes that later edits
// reuse, so a window keeps blocks (CIDRs) across edits and finds their nodes again.
class NodeId {
public:
    constexpr NodeId() = default;
    [[nodiscard]] constexpr bool is_ipv6() const { return (value_ & family_bit) != 0; }
    friend constexpr bool operator==(const NodeId&, const NodeId&) = default;

private:
    friend class Plan;
    friend struct PlanAccess;
    static constexpr std::uint32_t family_bit = 0x8000'0000;
    constexpr NodeId(bool ipv6, std::uint32_t index)
        : value_ { index | (ipv6 ? family_bit : 0) }
    {
    }
    [[nodiscard]] constexpr std::uint32_t index() const { return value_ & ~family_bit; }
    std::uint32_t value_ { detail::none };
};

enum class NodeKind {
    root,
    parent,
    leaf
};

// Rows of the window's view: `count` rows from `first`.
struct RowSpan {
    std::size_t first { 0 };
    std::size_t count { 0 };

    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

struct RootSummary {
    AddressCount allocated; // addresses under a named block
    AddressCount free_addresses; // the rest: addresses of free leaves
    std::optional<cidr::AnyBlock> largest_free; // the lowest of the largest free leaves

    friend bool operator==(const RootSummary&, const RootSummary&) = default;
};

using AnyUsable = std::variant<Usable<cidr::Ipv4>, Usable<cidr::Ipv6>>;

// One node met by Plan::visit.
template<cidr::Family F> struct Visited {
    NodeId node;
    cidr::Block<F> block;
    int depth { 0 }; // 0 for the root
    NodeKind kind { NodeKind::leaf }; // a root that is a leaf is a root
    const Labels& labels;
    bool free { false };
};

class Plan {
public:
    // An untitled plan under the standard rule, without roots.
    Plan() = default;

    // The tree of an outline: each root tiled by the fewest aligned blocks around its listed leaves (a listed
    // block that holds other listed blocks is a parent), the free space as --exclude gives it. Refused, in
    // one line of Chinese that names the block by its CIDR: host bits set, a block outside its root, one
    // listed twice, one smaller than the rule allows, overlapping roots, labels over their limits, a title
    // over its limit, more than max_leaves leaves. The outline's roots and blocks go through a PlanBuilder
    // (plan_builder.h) in order, which says which refusal comes first.
    [[nodiscard]] static std::variant<Plan, std::string> build(PlanOutline outline);

    [[nodiscard]] const std::string& title() const { return title_; }
    [[nodiscard]] Reservation reservation() const { return reservation_; }

    // Roots in canonical order: IPv4 first, then IPv6, each in address order.
    [[nodiscard]] std::size_t root_count() const { return v4_.roots().size() + v6_.roots().size(); }
    [[nodiscard]] NodeId root(std::size_t place) const;
    // The place of a root in canonical order.
    [[nodiscard]] std::size_t root_place(NodeId root) const;

    // The node of exactly this block (host bits set: none). O(log roots + depth).
    [[nodiscard]] std::optional<NodeId> find(cidr::AnyBlock block) const;
    // The smallest node that holds the block (for an address, its /32 or /128): the leaf it lies in, or the
    // parent it is a part of.
    [[nodiscard]] std::optional<NodeId> holding(cidr::AnyBlock block) const;

    // O(depth) each.
    [[nodiscard]] cidr::AnyBlock block(NodeId node) const;
    [[nodiscard]] int depth(NodeId node) const;
    [[nodiscard]] std::optional<NodeId> parent(NodeId node) const;
    [[nodiscard]] NodeId root_of(NodeId node) const;
    // Whether the block is a leaf with no name under no named parent.
    [[nodiscard]] bool is_free(NodeId node) const;

    // O(1) each.
    [[nodiscard]] NodeKind kind(NodeId node) const;
    [[nodiscard]] bool is_leaf(NodeId node) const;
    [[nodiscard]] bool is_root(NodeId node) const;
    [[nodiscard]] int length(NodeId node) const;
    // A parent's two halves, lower first.
    [[nodiscard]] std::array<NodeId, 2> children(NodeId node) const;
    [[nodiscard]] const Labels& labels(NodeId node) const;
    [[nodiscard]] std::size_t leaf_count(NodeId node) const;
    [[nodiscard]] std::size_t leaf_count() const { return v4_.leaf_total() + v6_.leaf_total(); }
    [[nodiscard]] AddressCount address_count(NodeId node) const;
    // The usable addresses under the plan's rule: a leaf's range's, or for a parent or a root the sum over
    // its leaves.
    [[nodiscard]] AddressCount usable_count(NodeId node) const;
    // A leaf's usable range under the plan's rule; none for a parent or a root that is not a leaf.
    [[nodiscard]] std::optional<AnyUsable> usable_range(NodeId node) const;

    // O(depth).
    [[nodiscard]] RootSummary summary(NodeId root) const;

    // Calls visitor(const Visited<F>&) for the node and every node below it, in address order with parents
    // before their children: the order the file and `--plan` write (the writer keeps every leaf and every
    // labelled parent). O(1) a node.
    template<typename Visitor> void visit(NodeId top, Visitor&& visitor) const
    {
        if (top.is_ipv6())
            visit_tree(v6_, top, visitor);
        else
            visit_tree(v4_, top, visitor);
    }

    // The window's rows: one a leaf in address order, a collapsed parent one row, a root one row of its own
    // above its leaves (a root that is a leaf or collapsed is one row). Each O(log roots + depth); no storage
    // per row. Collapse is view state, neither written nor undone.
    [[nodiscard]] std::size_t row_count() const { return rows_.total(); }
    [[nodiscard]] NodeId node_at_row(std::size_t row) const;
    // The rows a node spans: a root's own row and its leaves' rows, a parent's leaves' rows, a leaf's row; a
    // node hidden under a collapsed parent gives that parent's row.
    [[nodiscard]] RowSpan rows_of(NodeId node) const;
    [[nodiscard]] bool collapsed(NodeId node) const;
    // Only a parent or a root that is not a leaf collapses; other nodes are left as they are. O(depth).
    void set_collapsed(NodeId node, bool collapsed);

    // The same title, rule, roots, shapes and labels; collapse is not compared.
    friend bool operator==(const Plan& a, const Plan& b);

    // The bytes the plan's containers reserve, labels' text on the heap not included.
    [[nodiscard]] std::size_t reserved_bytes() const;

private:
    friend struct PlanAccess;

    template<cidr::Family F> [[nodiscard]] const detail::Tree<F>& tree() const
    {
        if constexpr (F::version == 4)
            return v4_;
        else
            return v6_;
    }

    template<cidr::Family F, typename Visitor>
    void visit_tree(const detail::Tree<F>& tree, NodeId top, Visitor& visitor) const
    {
        using Word = typename F::Word;
        struct Pending {
            std::uint32_t id;
            Word address;
            bool under_name;
        };
        const std::uint32_t top_index = top.index();
        const cidr::Block<F> top_block = tree.block_of(top_index);
        const int root_length = tree[tree.root_of(top_index)].length;
        std::vector<Pending> pending { { top_index, top_block.address, named_above(tree, top_index) } };
        while (!pending.empty()) {
            const Pending at = pending.back();
            pending.pop_back();
            const detail::Node<F>& node = tree[at.id];
            const NodeKind node_kind = node.is_root() ? NodeKind::root
                : node.is_leaf()                      ? NodeKind::leaf
                                                      : NodeKind::parent;
            const bool named = node.has(detail::named_flag);
            visitor(Visited<F> { NodeId { F::version == 6, at.id }, cidr::Block<F> { at.address, node.length },
                node.length - root_length, node_kind, tree.labels(at.id), node.is_leaf() && !named && !at.under_name });
            if (!node.is_leaf()) {
                const Word half = Word { 1 } << (F::bits - node.length - 1);
                pending.push_back(
                    { node.first_child + 1, static_cast<Word>(at.address | half), at.under_name || named });
                pending.push_back({ node.first_child, at.address, at.under_name || named });
            }
        }
    }
    // Whether a node lies under a named parent.
    template<cidr::Family F> [[nodiscard]] static bool named_above(const detail::Tree<F>& tree, std::uint32_t id)
    {
        while (!tree[id].is_root()) {
            id = tree[id].parent;
            if (tree[id].has(detail::named_flag))
                return true;
        }
        return false;
    }

    std::string title_;
    Reservation reservation_ { Reservation::standard };
    detail::Tree<cidr::Ipv4> v4_;
    detail::Tree<cidr::Ipv6> v6_;
    detail::RootRows rows_;
};

} // namespace kestrin::plan

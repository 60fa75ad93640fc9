/*
 * Answers the Plan queries by sending each NodeId to its family's tree and working on the nodes
 * stored there. A parent's two halves sit at first_child and first_child + 1, and a root's parent
 * field, with root_mark cleared, holds its place among that family's roots. Row queries combine
 * the per-root row counts in rows_ with one walk down or up a tree. Building goes through a
 * PlanBuilder in outline order. Collapsing a node passes it to PlanAccess::settle, and reset_rows
 * rebuilds rows_ from every root in canonical order.
 */
#include "plan/plan.h"

#include "plan/plan_access.h"
#include "plan/plan_builder.h"

#include <algorithm>
#include <stdexcept>

namespace kestrin::plan {

using cidr::Ipv4;
using cidr::Ipv6;

namespace {

    // Calls fn(tree, index) with the node's family's tree.
    template<typename Fn> decltype(auto) with_node(const Plan& plan, NodeId node, Fn&& fn)
    {
        // Both calls deduce the one return type of with_node, so fn must give the same type for
        // either tree.
        if (node.is_ipv6())
            return fn(PlanAccess::tree<Ipv6>(plan), PlanAccess::index(node));
        return fn(PlanAccess::tree<Ipv4>(plan), PlanAccess::index(node));
    }

    // The node of exactly the block, or the smallest that holds it.
    template<bool exact> std::optional<NodeId> node_for(const Plan& plan, const cidr::AnyBlock& block)
    {
        return std::visit(
            [&plan]<typename F>(cidr::Block<F> typed) -> std::optional<NodeId> {
                const detail::Tree<F>& tree = PlanAccess::tree<F>(plan);
                // A result of none means no node is exactly the block (for find) or no root holds
                // it (for holding).
                const std::uint32_t id = exact ? tree.find(typed) : tree.holding(typed);
                return id == detail::none ? std::nullopt : std::optional { PlanAccess::node<F>(id) };
            },
            block);
    }

    // Compares two subtrees in lockstep with an explicit stack, checking only shape and labels.
    // The blocks follow from the shape once same_roots has matched the networks, and the collapse
    // flag is never looked at.
    template<cidr::Family F>
    bool same_below(const detail::Tree<F>& a, std::uint32_t a_id, const detail::Tree<F>& b, std::uint32_t b_id)
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pending { { a_id, b_id } };
        while (!pending.empty()) {
            const auto [x, y] = pending.back();
            pending.pop_back();
            if (a[x].is_leaf() != b[y].is_leaf() || a.labels(x) != b.labels(y))
                return false;
            if (!a[x].is_leaf()) {
                pending.push_back({ a[x].first_child, b[y].first_child });
                pending.push_back({ a[x].first_child + 1, b[y].first_child + 1 });
            }
        }
        return true;
    }

    template<cidr::Family F> bool same_roots(const detail::Tree<F>& a, const detail::Tree<F>& b)
    {
        // Roots are matched by place, so equal plans need the same roots in the same order.
        if (a.roots().size() != b.roots().size())
            return false;
        for (std::size_t place = 0; place < a.roots().size(); ++place) {
            if (a.roots()[place].network != b.roots()[place].network
                || !same_below(a, a.roots()[place].node, b, b.roots()[place].node))
                return false;
        }
        return true;
    }

} // namespace

// One entry per root, IPv4 before IPv6, so entry i matches the canonical place that root() and
// root_place use.
void PlanAccess::reset_rows(Plan& plan)
{
    std::vector<std::uint32_t> rows;
    rows.reserve(plan.root_count());
    for (const auto& root : plan.v4_.roots())
        rows.push_back(plan.v4_[root.node].rows);
    for (const auto& root : plan.v6_.roots())
        rows.push_back(plan.v6_[root.node].rows);
    plan.rows_.reset(rows);
}

// The outline is taken by value so its title and labels can be moved into the builder. The first
// refusal in this order of calls is the one returned.
std::variant<Plan, std::string> Plan::build(PlanOutline outline)
{
    PlanBuilder builder;
    builder.set_title(std::move(outline.title));
    builder.set_reservation(outline.reservation);
    for (RootOutline& root : outline.roots) {
        builder.add_root(root.network);
        for (ListedBlock& listed : root.blocks)
            builder.add_block(listed.block, std::move(listed.labels));
    }
    return builder.finish();
}

NodeId Plan::root(std::size_t place) const
{
    // Places past the IPv4 roots index the IPv6 roots. For example, with 2 IPv4 and 3 IPv6 roots,
    // place 3 is IPv6 root 1, and at() throws std::out_of_range from place 5.
    if (place < v4_.roots().size())
        return NodeId { false, v4_.roots()[place].node };
    return NodeId { true, v6_.roots().at(place - v4_.roots().size()).node };
}

std::size_t Plan::root_place(NodeId root) const
{
    // The root's parent field gives its place within its family, and IPv6 places are shifted past
    // all IPv4 roots.
    const std::uint32_t place = with_node(*this, root,
        [](const auto& tree, std::uint32_t id) { return tree[tree.root_of(id)].parent & ~detail::root_mark; });
    return root.is_ipv6() ? v4_.roots().size() + place : place;
}

std::optional<NodeId> Plan::find(cidr::AnyBlock block) const
{
    return node_for<true>(*this, block);
}

std::optional<NodeId> Plan::holding(cidr::AnyBlock block) const
{
    return node_for<false>(*this, block);
}

cidr::AnyBlock Plan::block(NodeId node) const
{
    return with_node(
        *this, node, [](const auto& tree, std::uint32_t id) { return cidr::AnyBlock { tree.block_of(id) }; });
}

int Plan::depth(NodeId node) const
{
    // Counts bits below the root, not tree levels: a /24 under a /16 root has depth 8.
    return with_node(*this, node,
        [](const auto& tree, std::uint32_t id) { return tree[id].length - tree[tree.root_of(id)].length; });
}

std::optional<NodeId> Plan::parent(NodeId node) const
{
    // A root's parent field holds its place, not a node, so it is reported as no parent.
    const std::uint32_t parent = with_node(*this, node,
        [](const auto& tree, std::uint32_t id) { return tree[id].is_root() ? detail::none : tree[id].parent; });
    return parent == detail::none ? std::nullopt : std::optional { NodeId { node.is_ipv6(), parent } };
}

NodeId Plan::root_of(NodeId node) const
{
    return NodeId { node.is_ipv6(),
        with_node(*this, node, [](const auto& tree, std::uint32_t id) { return tree.root_of(id); }) };
}

bool Plan::is_free(NodeId node) const
{
    return with_node(*this, node, [](const auto& tree, std::uint32_t id) {
        // The leaf's own flag is checked first. named_above then walks every ancestor up to the
        // root, which makes this O(depth).
        return tree[id].is_leaf() && !tree[id].has(detail::named_flag) && !named_above(tree, id);
    });
}

NodeKind Plan::kind(NodeId node) const
{
    // Checks root first, so a root that is a leaf reports root.
    return is_root(node) ? NodeKind::root : is_leaf(node) ? NodeKind::leaf : NodeKind::parent;
}

bool Plan::is_leaf(NodeId node) const
{
    return with_node(*this, node, [](const auto& tree, std::uint32_t id) { return tree[id].is_leaf(); });
}

bool Plan::is_root(NodeId node) const
{
    return with_node(*this, node, [](const auto& tree, std::uint32_t id) { return tree[id].is_root(); });
}

int Plan::length(NodeId node) const
{
    return with_node(*this, node, [](const auto& tree, std::uint32_t id) { return int { tree[id].length }; });
}

std::array<NodeId, 2> Plan::children(NodeId node) const
{
    const std::uint32_t first = with_node(*this, node, [](const auto& tree, std::uint32_t id) {
        // The throw leaves the lambda and with_node and reaches the caller.
        if (tree[id].is_leaf())
            throw std::invalid_argument("a leaf has no children");
        return tree[id].first_child;
    });
    return { NodeId { node.is_ipv6(), first }, NodeId { node.is_ipv6(), first + 1 } };
}

const Labels& Plan::labels(NodeId node) const
{
    return with_node(*this, node, [](const auto& tree, std::uint32_t id) -> const Labels& { return tree.labels(id); });
}

std::size_t Plan::leaf_count(NodeId node) const
{
    return with_node(*this, node, [](const auto& tree, std::uint32_t id) { return std::size_t { tree[id].leaves }; });
}

AddressCount Plan::address_count(NodeId node) const
{
    return with_node(*this, node, []<typename F>(const detail::Tree<F>& tree, std::uint32_t id) {
        return AddressCount::power_of_two(F::bits - tree[id].length);
    });
}

AddressCount Plan::usable_count(NodeId node) const
{
    // Every leaf but the two smallest lengths gives up the rule's reserved addresses, so a sum over leaves
    // is the size less one count of them per such leaf.
    return with_node(*this, node, [this]<typename F>(const detail::Tree<F>& tree, std::uint32_t id) {
        // Example: a /24 with 3 leaves counted in wide_leaves, when reserved_count gives 2, has
        // 256 - 6 = 250 usable addresses.
        const int reserved = reserved_count<F>(reservation_, 0);
        return AddressCount::power_of_two(F::bits - tree[id].length)
            - AddressCount { cidr::uint128 { tree[id].wide_leaves } * static_cast<unsigned>(reserved) };
    });
}

std::optional<AnyUsable> Plan::usable_range(NodeId node) const
{
    return with_node(*this, node, [this](const auto& tree, std::uint32_t id) -> std::optional<AnyUsable> {
        if (!tree[id].is_leaf())
            return std::nullopt;
        return AnyUsable { usable(reservation_, tree.block_of(id)) };
    });
}

RootSummary Plan::summary(NodeId root) const
{
    return with_node(*this, root, []<typename F>(const detail::Tree<F>& tree, std::uint32_t id) {
        RootSummary summary;
        // allocated is everything not free under the root.
        summary.free_addresses = tree.free_below(id);
        summary.allocated = AddressCount::power_of_two(F::bits - tree[id].length) - summary.free_addresses;
        const std::uint8_t largest = tree[id].largest_free;
        // no_length means the root has no free leaf, so largest_free stays empty.
        if (largest == detail::no_length)
            return summary;
        // Down the lower half wherever it holds a free leaf of that length.
        using Word = typename F::Word;
        Word address = tree.block_of(id).address;
        while (!tree[id].is_leaf()) {
            const std::uint32_t low = tree[id].first_child;
            if (tree[low].largest_free == largest) {
                id = low;
            } else {
                address |= Word { 1 } << (F::bits - tree[low].length);
                id = low + 1;
            }
        }
        summary.largest_free = cidr::Block<F> { address, largest };
        return summary;
    });
}

NodeId Plan::node_at_row(std::size_t row) const
{
    // found.first is the root's canonical place, and found.second is the row counted within that
    // root.
    if (row >= rows_.total())
        throw std::out_of_range("no row " + std::to_string(row));
    // Clang 14 cannot capture a structured binding.
    const std::pair<std::size_t, std::size_t> found = rows_.find(row);
    const std::size_t local = found.second;
    const NodeId top = root(found.first);
    const std::uint32_t id = with_node(*this, top, [local](const auto& tree, std::uint32_t at) {
        // Row 0 within a root is the root's own row. This relies on a root that is a leaf or
        // collapsed having a single row, so the loop never starts at a leaf.
        if (local == 0)
            return at;
        // Past the root's own row, down to the leaf or collapsed parent that holds the row.
        std::size_t rest = local - 1;
        for (;;) {
            const std::uint32_t low = tree[at].first_child;
            // Example: rest 5 with a lower half of 4 rows leaves rest 1 and moves to the upper
            // half.
            if (rest < tree[low].rows) {
                at = low;
            } else {
                rest -= tree[low].rows;
                at = low + 1;
            }
            if (tree[at].is_leaf() || tree[at].has(detail::collapsed_flag))
                return at;
        }
    });
    return NodeId { top.is_ipv6(), id };
}

RowSpan Plan::rows_of(NodeId node) const
{
    std::size_t root_place = 0;
    const RowSpan local = with_node(*this, node, [&root_place](const auto& tree, std::uint32_t id) {
        // A node under a collapsed parent shows as the topmost such parent.
        std::uint32_t shown = id;
        // Keeps the topmost collapsed ancestor, because its single row hides every node below it.
        for (std::uint32_t at = id; !tree[at].is_root();) {
            at = tree[at].parent;
            if (tree[at].has(detail::collapsed_flag))
                shown = at;
        }
        std::size_t offset = 0;
        std::uint32_t at = shown;
        while (!tree[at].is_root()) {
            const std::uint32_t parent = tree[at].parent;
            // Each step up from an upper half adds all the rows of the lower sibling before it.
            if (at != tree[parent].first_child)
                offset += tree[tree[parent].first_child].rows;
            at = parent;
        }
        // The root's own row comes before everything under it, but not before the root itself.
        if (shown != at)
            offset += 1; // the root's own row
        root_place = tree[at].parent & ~detail::root_mark;
        return RowSpan { offset, tree[shown].rows };
    });
    const std::size_t place = node.is_ipv6() ? v4_.roots().size() + root_place : root_place;
    // The rows of all earlier roots come before this root's first row.
    return { rows_.before(place) + local.first, local.count };
}

bool Plan::collapsed(NodeId node) const
{
    return with_node(
        *this, node, [](const auto& tree, std::uint32_t id) { return tree[id].has(detail::collapsed_flag); });
}

void Plan::set_collapsed(NodeId node, bool collapsed)
{
    const auto change = [this, collapsed]<typename F>(detail::Tree<F>& tree, std::uint32_t id) {
        // Leaves cannot collapse, and an unchanged flag needs no settling. The flag is set before
        // settle is called, so settle sees the new state.
        if (tree[id].is_leaf() || tree[id].has(detail::collapsed_flag) == collapsed)
            return;
        tree[id].set(detail::collapsed_flag, collapsed);
        PlanAccess::settle<F>(*this, id);
    };
    if (node.is_ipv6())
        change(v6_, node.index());
    else
        change(v4_, node.index());
}

bool operator==(const Plan& a, const Plan& b)
{
    // Collapse is left out of the comparison, because same_below checks only leafness and labels.
    return a.title_ == b.title_ && a.reservation_ == b.reservation_ && same_roots(a.v4_, b.v4_)
        && same_roots(a.v6_, b.v6_);
}

std::size_t Plan::reserved_bytes() const
{
    // Capacities rather than sizes, so memory reserved but unused is counted.
    return sizeof(Plan) + title_.capacity() + v4_.reserved_bytes() + v6_.reserved_bytes() + rows_.reserved_bytes();
}

} // namespace kestrin::plan

/*
 * Turns roots and blocks, fed one at a time, into a Plan's two trees while recording, rather than
 * returning, each reason to refuse, so that finish() can choose among them in a fixed order. Every
 * add_root and add_block call is counted in index_. After the first block refused on its own, all
 * later input is ignored. Blocks below a rule's smallest size are noted for every rule, because
 * the plan's rule may only be set at the end. Each accepted block walks a kept path of nodes in
 * its root's tree. finish() then checks overlaps and repeats, sorts and recounts both trees, and
 * hands the plan over.
 */
#include "plan/plan_builder.h"

#include "plan/plan_access.h"
#include "plan/refusals.h"

#include <algorithm>
#include <stdexcept>

namespace kestrin::plan {

using cidr::Ipv4;
using cidr::Ipv6;

namespace {

    // The order a file's blocks are written in: by address, wider first among equal starts.
    template<cidr::Family F> bool before(cidr::Block<F> a, cidr::Block<F> b)
    {
        return a.address != b.address ? a.address < b.address : a.length < b.length;
    }

} // namespace

void PlanBuilder::set_title(std::string title)
{
    title_ = std::move(title);
}

void PlanBuilder::set_reservation(Reservation rule)
{
    rule_ = rule;
}

void PlanBuilder::add_root(const cidr::AnyBlock& network)
{
    // Once something is refused, later roots are neither counted nor placed, so the recorded
    // refusal stays the first one.
    if (refusal_)
        return;
    // Counts this root, so a refusal or a smaller block found in it carries its place in input
    // order.
    ++index_;
    std::visit([this](auto typed) { take_root(typed); }, network);
}

void PlanBuilder::add_block(const cidr::AnyBlock& block, Labels&& labels)
{
    // Checked before refusal_, so this ordering mistake by the caller throws even after a refusal.
    if (!has_root_)
        throw std::logic_error("a block listed before any root");
    if (refusal_)
        return;
    ++index_;
    // The block goes to the family of the last root added; a block of the other family is refused
    // in take_block as outside that root.
    if (current_ipv6_)
        take_block<Ipv6>(block, std::move(labels));
    else
        take_block<Ipv4>(block, std::move(labels));
}

template<cidr::Family F> PlanBuilder::Family<F>& PlanBuilder::family()
{
    if constexpr (F::version == 4)
        return v4_;
    else
        return v6_;
}

template<cidr::Family F> const PlanBuilder::Family<F>& PlanBuilder::family() const
{
    if constexpr (F::version == 4)
        return v4_;
    else
        return v6_;
}

void PlanBuilder::refuse(std::string reason)
{
    // Reached only while refusal_ is empty, since add_root and add_block return early once it is
    // set.
    refusal_ = std::move(reason);
    refusal_index_ = index_;
}

template<cidr::Family F> void PlanBuilder::note_smaller(cidr::Block<F> block)
{
    // For each rule, only the first block whose length exceeds that rule's smallest length is
    // kept: if a rule's smallest length is 29, a /30 is noted for it.
    for (std::size_t rule = 0; rule < reservations.size(); ++rule)
        if (!smaller_[rule] && block.length > smallest_length<F>(reservations[rule]))
            smaller_[rule] = Smaller { index_, block };
}

template<cidr::Family F> void PlanBuilder::take_root(cidr::Block<F> network)
{
    // has_root_ is set even for a refused root, so blocks after it return quietly instead of
    // throwing.
    has_root_ = true;
    current_ipv6_ = F::version == 6;
    if (cidr::has_host_bits(network)) {
        refuse(refusals::host_bits(network));
        return;
    }
    // The root itself counts against the rules' smallest sizes.
    note_smaller(network);
    detail::Tree<F>& tree = PlanAccess::tree<F>(plan_);
    Family<F>& roots = family<F>();
    // Overlaps are looked for once all roots are in: until then each takes the next place.
    const std::uint32_t id = tree.add_root(network, tree.roots().size());
    // The path restarts at the new root's node and address, from which place walks down.
    roots.roots.push_back(Root<F> { network, {}, {} });
    roots.path.assign({ { id, network.address } });
}

template<cidr::Family F> void PlanBuilder::take_block(const cidr::AnyBlock& listed, Labels&& labels)
{
    // The block is listed under the last root of family F.
    const cidr::Block<F> network = family<F>().roots.back().network;
    std::optional<std::string> refusal = std::visit(
        [&](auto block) -> std::optional<std::string> {
            if (cidr::has_host_bits(block))
                return refusals::host_bits(block);
            // A block of the other family cannot lie in the root, so it is refused as outside with
            // no further checks.
            if constexpr (!std::is_same_v<decltype(block), cidr::Block<F>>) {
                return refusals::outside(block, cidr::AnyBlock { network });
            } else {
                if (!cidr::holds(network, block))
                    return refusals::outside(block, cidr::AnyBlock { network });
                // Noted after the block is known to be inside its root but before its labels are
                // checked, so finish() can put smaller-than-rule ahead of a label refusal at the
                // same index.
                note_smaller(block);
                if (auto reason = name_refusal(labels.name))
                    return refusals::of_block(block, *reason);
                if (auto reason = note_refusal(labels.note))
                    return refusals::of_block(block, *reason);
                place(block, std::move(labels));
                return std::nullopt;
            }
        },
        listed);
    if (refusal)
        refuse(std::move(*refusal));
}

template<cidr::Family F> void PlanBuilder::place(cidr::Block<F> block, Labels&& labels)
{
    using Word = typename F::Word;
    detail::Tree<F>& tree = PlanAccess::tree<F>(plan_);
    Family<F>& state = family<F>();
    Root<F>& root = state.roots.back();
    // Back up the path to the node that holds the block, then down from it, dividing leaves on the way. The
    // root holds every block that comes here, so the path never empties.
    while (!cidr::holds(cidr::Block<F> { state.path.back().address, tree[state.path.back().id].length }, block))
        state.path.pop_back();
    auto at = state.path.back();
    // Each step down picks a child by the address bit just below the current prefix: at a /24 IPv4
    // node, host_bits is 32 - 24 - 1 = 7.
    while (tree[at.id].length < block.length) {
        if (tree[at.id].is_leaf()) {
            // Once the limit is reached, full_ stays set, so no later block divides either; kept
            // blocks serve only to find repeats, and finish() refuses with too many leaves.
            if (full_ || plan_.leaf_count() >= max_leaves) {
                full_ = true;
                root.unplaced.push_back(block);
                return;
            }
            tree.divide(at.id);
        }
        const int host_bits = F::bits - tree[at.id].length - 1;
        const Word high = (block.address >> host_bits) & 1;
        at = { tree[at.id].first_child + static_cast<std::uint32_t>(high),
            static_cast<Word>(at.address | (high << host_bits)) };
        // Every node walked to stays on the path, so the next block in address order backs up only
        // a little.
        state.path.push_back(at);
    }
    detail::Node<F>& node = tree[at.id];
    // A node already marked listed means the block came twice; only the earliest in before() order
    // is kept, so the refusal does not depend on input order.
    if (node.has(detail::listed_flag)) {
        if (!root.repeated || before(block, *root.repeated))
            root.repeated = block;
        return;
    }
    node.set(detail::listed_flag, true);
    // A repeated block's labels are dropped with it, since the return above comes first.
    if (!labels.empty())
        tree.set_labels(at.id, std::move(labels));
}

template<cidr::Family F> std::optional<std::string> PlanBuilder::structure_refusal() const
{
    const std::vector<Root<F>>& roots = family<F>().roots;
    // Sorted as the roots were when they were listed all at once, so that of several overlaps the same pair is
    // named.
    std::vector<cidr::Block<F>> networks;
    networks.reserve(roots.size());
    for (const Root<F>& root : roots)
        networks.push_back(root.network);
    std::sort(
        networks.begin(), networks.end(), [](cidr::Block<F> a, cidr::Block<F> b) { return a.address < b.address; });
    // After sorting by start, two roots overlap exactly when one starts at or before the end of
    // its predecessor; CIDR blocks either nest or are disjoint, so neighbours suffice.
    for (std::size_t i = 1; i < networks.size(); ++i)
        if (networks[i].address <= cidr::last_of(networks[i - 1]))
            return refusals::overlapping(networks[i - 1], networks[i]);

    // Only roots with a repeat or unplaced blocks matter; they are visited in address order, so
    // the lowest such root names the repeat.
    std::vector<const Root<F>*> in_order;
    for (const Root<F>& root : roots)
        if (root.repeated || !root.unplaced.empty())
            in_order.push_back(&root);
    std::sort(in_order.begin(), in_order.end(),
        [](const Root<F>* a, const Root<F>* b) { return a->network.address < b->network.address; });
    for (const Root<F>* root : in_order) {
        std::optional<cidr::Block<F>> first = root->repeated;
        std::vector<cidr::Block<F>> unplaced = root->unplaced;
        std::sort(unplaced.begin(), unplaced.end(), before<F>);
        // Equal unplaced blocks end up adjacent after sorting; the earliest pair is compared with
        // the repeat found while placing, and the one first in before() order is kept.
        const auto twice = std::adjacent_find(unplaced.begin(), unplaced.end());
        if (twice != unplaced.end() && (!first || before(*twice, *first)))
            first = *twice;
        if (first)
            return refusals::repeated(*first);
    }
    return std::nullopt;
}

std::variant<Plan, std::string> PlanBuilder::finish()
{
    if (auto refusal = title_refusal(title_))
        return *refusal;
    // Looked up by the rule known only now, which is why a note was kept for every rule.
    const std::optional<Smaller>& smaller = smaller_[static_cast<std::size_t>(rule_)];
    // A block smaller than the rule allows is refused before its labels are looked at.
    if (smaller && (!refusal_ || smaller->index <= refusal_index_))
        return std::visit([this](auto block) { return refusals::smaller_than_rule(block, rule_); }, smaller->block);
    if (refusal_)
        return *refusal_;
    if (auto refusal = structure_refusal<Ipv4>())
        return *refusal;
    if (auto refusal = structure_refusal<Ipv6>())
        return *refusal;
    // Checked after the structure, so a repeat among unplaced blocks is named before the leaf
    // limit.
    if (full_)
        return refusals::too_many_leaves();

    // Roots entered the trees in input order; they are sorted and the new nodes recounted once,
    // here, before reset_rows builds the row counts from both trees.
    PlanAccess::tree<Ipv4>(plan_).sort_roots();
    PlanAccess::tree<Ipv4>(plan_).recount_new();
    PlanAccess::tree<Ipv6>(plan_).sort_roots();
    PlanAccess::tree<Ipv6>(plan_).recount_new();
    PlanAccess::reset_rows(plan_);
    PlanAccess::set_title(plan_, std::move(title_));
    PlanAccess::set_reservation(plan_, rule_);
    // The plan is moved out, leaving the builder spent.
    return std::move(plan_);
}

} // namespace kestrin::plan

/*
 * Applies each kind of plan edit to the IPv4 or IPv6 block tree. Each helper checks its
 * preconditions before it touches the tree. A failed check returns a Refusal and leaves the plan
 * unchanged. On success the helper returns a Recorded, which pairs the Change with an undo record.
 * apply_recorded picks the helper through on_block, which hands it the block typed by address
 * family; the helpers find nodes with node_of, check the leaf budget with room_for, change the
 * tree, then call PlanAccess::settle, or reset_rows when the set of roots changes. revert plays
 * those records back, record_bytes sizes them for history, and apply drops the record for callers
 * that keep no undo.
 */
#include "plan/edit.h"

#include "cidr/block_text.h"
#include "cidr/range_blocks.h"
#include "plan/edit_record.h"
#include "plan/plan_access.h"
#include "plan/refusals.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace kestrin::plan {

using detail::Recorded;
using detail::Tree;

namespace {

    using Result = std::variant<Recorded, Refusal>;

    // Merges several lambdas into one visitor, so std::visit picks the lambda whose parameter
    // matches the variant's current alternative.
    template<typename... Ts> struct Overloaded : Ts... {
        using Ts::operator()...;
    };
    // Deduction guide, so Overloaded { lambda, lambda } works without spelling out the lambda
    // types.
    template<typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

    Refusal refuse(std::string reason)
    {
        return Refusal { std::move(reason) };
    }

    // Formats a block of either family, by visiting the variant and calling the block_text
    // overload for its concrete type.
    std::string any_text(const cidr::AnyBlock& block)
    {
        return std::visit([](auto typed) { return cidr::block_text(typed); }, block);
    }

    // Prefix length as the user writes it, for messages: 24 gives "/24".
    std::string length_text(int length)
    {
        return "/" + std::to_string(length);
    }

    // The node of a block that the edit names, or why there is none.
    template<cidr::Family F> std::variant<std::uint32_t, Refusal> node_of(const Plan& plan, cidr::Block<F> block)
    {
        // Blocks with host bits set are refused before the lookup, so find only ever sees
        // network-aligned blocks.
        if (cidr::has_host_bits(block))
            return refuse(refusals::host_bits(block));
        const std::uint32_t id = PlanAccess::tree<F>(plan).find(block);
        // A well-formed block that is not itself a node, such as a half of an undivided leaf, has
        // no node to edit.
        if (id == detail::none)
            return refuse(refusals::not_in_plan(block));
        return id;
    }

    // Whether `added` more leaves keep the plan within max_leaves.
    bool room_for(const Plan& plan, std::size_t added)
    {
        // The min keeps the unsigned subtraction from wrapping when the plan already holds more
        // than max_leaves. With a limit of 1000 and 990 leaves, adding 10 passes and adding 11 is
        // refused.
        return added <= max_leaves - std::min(max_leaves, plan.leaf_count());
    }

    // Why a leaf cannot be divided down to `length`, if it cannot.
    template<cidr::Family F>
    std::optional<Refusal> divisible(const Plan& plan, cidr::Block<F> block, std::uint32_t id, int length)
    {
        const Tree<F>& tree = PlanAccess::tree<F>(plan);
        // Only a leaf can be divided; a parent already has its children.
        if (!tree[id].is_leaf())
            return refuse(cidr::block_text(block) + " 已经划分");
        // F::bits is the address width, so a /32 in IPv4 or a /128 in IPv6 has no halves.
        if (block.length == F::bits)
            return refuse(cidr::block_text(block) + " 已是最小的块，不能再划分");
        if (length > F::bits)
            return refuse("前缀长度 " + length_text(length) + " 无效");
        // A block longer than the reservation rule's smallest allowed length would leave no usable
        // hosts under that rule.
        if (length > smallest_length<F>(plan.reservation()))
            return refuse(cidr::block_text(block) + " 不能划分到 " + length_text(length) + "："
                + refusals::rule_smallest<F>(plan.reservation()));
        return std::nullopt;
    }

    // Divides from a node down to a block inside it, through whatever parents are already there, and gives
    // the block's node. Counts are left to recount_below.
    template<cidr::Family F> std::uint32_t divide_down(Tree<F>& tree, std::uint32_t id, cidr::Block<F> block)
    {
        // Descends one prefix bit per step and divides any leaf met on the way, so the target
        // block ends up as a node with its siblings as free leaves.
        while (tree[id].length < block.length) {
            if (tree[id].is_leaf())
                tree.divide(id);
            const int host_bits = F::bits - tree[id].length - 1;
            id = tree[id].first_child + static_cast<std::uint32_t>((block.address >> host_bits) & 1);
        }
        return id;
    }

    // An empty `below` records that the block was a leaf before the edit, so undo takes away
    // whatever is now under it. A non-empty one holds the subtree that a join removed.
    Recorded structure_change(cidr::AnyBlock block, cidr::AnyBlock focus, detail::Subtree below = {},
        std::optional<Labels> labels_before = std::nullopt)
    {
        return { Change { ChangeKind::structure, block, focus },
            detail::SubtreeRecord { block, std::move(below), std::move(labels_before) } };
    }

    template<cidr::Family F> Result divide_to(Plan& plan, cidr::Block<F> block, int length)
    {
        const auto found = node_of(plan, block);
        if (const auto* refusal = std::get_if<Refusal>(&found))
            return *refusal;
        const std::uint32_t id = std::get<std::uint32_t>(found);
        // Divide always asks for block.length + 1, so this check only bites for DivideTo and
        // DivideNibble given a length that is not longer.
        if (length <= block.length)
            return refuse("划分长度 " + length_text(length) + " 须大于 " + cidr::block_text(block) + " 的 "
                + length_text(block.length));
        if (auto refusal = divisible(plan, block, id, length))
            return *refusal;
        const int levels = length - block.length;
        // With max_divide_levels at 20, one step makes at most 2^20 blocks, which bounds both the
        // work and the leaf count before room_for is asked.
        if (levels > max_divide_levels)
            return refuse(cidr::block_text(block) + " 划分到 " + length_text(length) + " 会有 2^"
                + std::to_string(levels) + " 个块，一次最多 " + std::to_string(1 << max_divide_levels) + " 个");
        // The leaf is replaced by 2^levels leaves, so the net gain is one less: /24 to /26 adds 3
        // leaves.
        if (!room_for(plan, (std::size_t { 1 } << levels) - 1))
            return refuse(refusals::too_many_leaves());
        Tree<F>& tree = PlanAccess::tree<F>(plan);
        // divide and divide_levels are separate tree operations; one level takes the plain split.
        if (levels == 1)
            tree.divide(id);
        else
            tree.divide_levels(id, levels);
        PlanAccess::settle<F>(plan, id);
        // The focus is the first new block: the same address at the new length.
        return structure_change(block, cidr::Block<F> { block.address, length });
    }

    template<cidr::Family F> Result join(Plan& plan, cidr::Block<F> block)
    {
        const auto found = node_of(plan, block);
        if (const auto* refusal = std::get_if<Refusal>(&found))
            return *refusal;
        const std::uint32_t id = std::get<std::uint32_t>(found);
        Tree<F>& tree = PlanAccess::tree<F>(plan);
        if (tree[id].is_leaf())
            return refuse(cidr::block_text(block) + " 没有划分，无需合并");
        // The removed subtree goes into the undo record. The node keeps its own labels and becomes
        // a leaf again.
        detail::Subtree below = tree.take_below(id);
        PlanAccess::settle<F>(plan, id);
        return structure_change(block, block, std::move(below));
    }

    // The length of the smallest block whose usable hosts under the rule hold `hosts`.
    std::optional<int> length_for_hosts(Reservation rule, std::uint64_t hosts)
    {
        // Walks from the rule's smallest allowed block toward /0 and returns the first whose size,
        // less the rule's reserved addresses, holds `hosts`. Suppose 100 hosts and 2 addresses
        // reserved at every length: a /26 gives 62 and fails, a /25 gives 126 and wins, provided
        // the rule allows /26 at all.
        for (int length = smallest_length<cidr::Ipv4>(rule); length >= 0; --length) {
            const std::uint64_t size = std::uint64_t { 1 } << (32 - length);
            if (size - static_cast<std::uint64_t>(reserved_count<cidr::Ipv4>(rule, length)) >= hosts)
                return length;
        }
        // Reached only when not even /0 holds the count.
        return std::nullopt;
    }

    template<cidr::Family F> Result allocate(Plan& plan, cidr::Block<F> block, const std::vector<Need>& needs)
    {
        using Word = typename F::Word;
        const auto found = node_of(plan, block);
        if (const auto* refusal = std::get_if<Refusal>(&found))
            return *refusal;
        const std::uint32_t id = std::get<std::uint32_t>(found);
        // Allocation only fills a free leaf; a parent or a labelled leaf is refused here.
        if (!plan.is_free(PlanAccess::node<F>(id)))
            return refuse(cidr::block_text(block) + " 不是空闲块");
        if (needs.empty())
            return refuse("没有要分配的需求");
        const Reservation rule = plan.reservation();

        std::vector<int> lengths;
        lengths.reserve(needs.size());
        // Validates every need and turns each into a prefix length, in the given order, before
        // anything is placed. The first bad need refuses the whole allocation.
        for (std::size_t i = 0; i < needs.size(); ++i) {
            // Needs are numbered from 1 in messages.
            const std::string which = "第 " + std::to_string(i + 1) + " 个需求";
            if (needs[i].name.empty())
                return refuse(which + "没有名称");
            if (auto reason = name_refusal(needs[i].name))
                return refuse(which + "的" + *reason);
            std::optional<Refusal> refusal;
            std::visit(Overloaded {
                           [&](HostCount count) {
                               // Host counts are resolved only for IPv4 (length_for_hosts is
                               // IPv4-only), so this branch is chosen at compile time and IPv6
                               // needs must give a prefix length.
                               if constexpr (F::version == 6) {
                                   refusal = refuse(which + "是主机数：IPv6 的需求要给出前缀长度");
                               } else if (count.hosts == 0) {
                                   refusal = refuse(which + "的主机数须至少为 1");
                               } else if (const auto length = length_for_hosts(rule, count.hosts)) {
                                   lengths.push_back(*length);
                               } else {
                                   refusal = refuse(
                                       which + "的 " + std::to_string(count.hosts) + " 个主机超过整个 IPv4 地址空间");
                               }
                           },
                           [&](PrefixLength prefix) {
                               // Prefix lengths are checked against the address width and then the
                               // rule, the same limits that divisible applies.
                               if (prefix.length < 0 || prefix.length > F::bits)
                                   refusal = refuse(which + "的前缀长度 " + length_text(prefix.length) + " 无效");
                               else if (prefix.length > smallest_length<F>(rule))
                                   refusal = refuse(which + "的 " + length_text(prefix.length) + " 小于 "
                                       + refusals::rule_smallest<F>(rule));
                               else
                                   lengths.push_back(prefix.length);
                           },
                       },
                needs[i].size);
            if (refusal)
                return *refusal;
        }

        // Largest first, equal sizes in the order given: every block then starts where the one before ended.
        std::vector<std::size_t> order(needs.size());
        // Placement order is a list of need indices, sorted rather than the needs themselves, so
        // names stay tied to their lengths.
        std::iota(order.begin(), order.end(), std::size_t { 0 });
        // Ascending prefix length means largest block first. Since every later size divides every
        // earlier one, each running offset stays aligned. For needs /26 and /25 in a /24, the /25
        // goes at offset 0 and the /26 at 128.
        std::stable_sort(
            order.begin(), order.end(), [&lengths](std::size_t a, std::size_t b) { return lengths[a] < lengths[b]; });
        const AddressCount room = AddressCount::power_of_two(F::bits - block.length);
        // Each size is checked against what is left of the whole address space before it is added,
        // so total never exceeds 2^bits. For IPv6, that keeps AddressCount from overflowing.
        const AddressCount space = AddressCount::power_of_two(F::bits);
        AddressCount total;
        for (const int length : lengths) {
            const AddressCount size = AddressCount::power_of_two(F::bits - length);
            if (space - total < size)
                return refuse(std::string { "需求合计超过整个 " } + (F::version == 4 ? "IPv4" : "IPv6") + " 地址空间");
            total += size;
        }
        // The message gives the shortfall: needs of 300 addresses in a /24 report 256 available
        // and 44 missing.
        if (total > room)
            return refuse(cidr::block_text(block) + " 放不下：需求合计 " + total.text() + " 个地址，只有 " + room.text()
                + " 个，还差 " + (total - room).text() + " 个");

        std::vector<cidr::Block<F>> placed;
        placed.reserve(needs.size());
        Word offset = 0;
        for (const std::size_t i : order) {
            // Offsets wrap in Word, so block.address + offset stays inside the block, because
            // total <= room.
            placed.push_back({ static_cast<Word>(block.address + offset), lengths[i] });
            // The last block of a full /0 takes the offset round to 0, which nothing reads.
            offset = static_cast<Word>(offset + cidr::low_ones<Word>(F::bits - lengths[i]) + 1);
        }
        std::size_t leaves_after = needs.size();
        if (total < room)
            cidr::for_each_block_in_range<F>(static_cast<Word>(block.address + offset), cidr::last_of(block),
                [&leaves_after](cidr::Block<F>) { ++leaves_after; });
        // The original leaf is one of those leaves, so the gain is one less.
        if (!room_for(plan, leaves_after - 1))
            return refuse(refusals::too_many_leaves());

        Tree<F>& tree = PlanAccess::tree<F>(plan);
        std::optional<Labels> labels_before;
        // Each placed block is reached from the original node; the free remainder comes from the
        // sibling halves that divide_down leaves behind.
        for (std::size_t k = 0; k < placed.size(); ++k) {
            const std::uint32_t node = divide_down(tree, id, placed[k]);
            Labels labels = tree.labels(node);
            // When one need fills the whole block, its name overwrites the node's own labels, so
            // those labels are kept for undo.
            if (node == id)
                labels_before = labels;
            labels.name = needs[order[k]].name;
            tree.set_labels(node, std::move(labels));
        }
        // Counts are rebuilt once, after all divisions, as divide_down leaves them to
        // recount_below.
        tree.recount_below(id);
        PlanAccess::settle<F>(plan, id);
        // Focus is the first block placed, which is the largest need.
        return structure_change(block, placed.front(), {}, std::move(labels_before));
    }

    // The first free leaf of a subtree that holds a block of `length`, by the largest free block each node
    // keeps; the subtree's top must lie under no named parent.
    template<cidr::Family F>
    std::optional<std::pair<std::uint32_t, cidr::Block<F>>> first_free(
        const Tree<F>& tree, std::uint32_t id, typename F::Word address, int length)
    {
        using Word = typename F::Word;
        // largest_free is kept as a prefix length: a smaller number means a bigger free block. A
        // value above `length` means nothing in this subtree is big enough.
        if (tree[id].largest_free > length)
            return std::nullopt;
        while (!tree[id].is_leaf()) {
            const std::uint32_t low = tree[id].first_child;
            // Going to the low child whenever it can hold the block gives the lowest free address.
            if (tree[low].largest_free <= length) {
                id = low;
            } else {
                // Going high sets the address bit that the high child's length adds.
                address |= Word { 1 } << (F::bits - tree[low].length);
                id = low + 1;
            }
        }
        // The leaf reached may be larger than `length`; the caller divides it down.
        return std::pair { id, cidr::Block<F> { address, tree[id].length } };
    }

    template<cidr::Family F> Result find_free(Plan& plan, cidr::Block<F> within, int length)
    {
        using Word = typename F::Word;
        // All checks come before the tree is read, so a refusal leaves it untouched.
        if (cidr::has_host_bits(within))
            return refuse(refusals::host_bits(within));
        if (length < 0 || length > F::bits)
            return refuse("前缀长度 " + length_text(length) + " 无效");
        // A block shorter than `within` cannot lie inside it.
        if (length < within.length)
            return refuse(cidr::block_text(within) + " 中放不下 " + length_text(length));
        const Reservation rule = plan.reservation();
        if (length > smallest_length<F>(rule))
            return refuse("查找的 " + length_text(length) + " 小于 " + refusals::rule_smallest<F>(rule));
        Tree<F>& tree = PlanAccess::tree<F>(plan);
        std::optional<std::pair<std::uint32_t, cidr::Block<F>>> leaf;
        // The block is carved at the free leaf's start, or at `within`'s where the leaf holds it whole.
        Word start = 0;
        if (const auto place = tree.root_holding(within)) {
            // Down the path to `within`, which a free leaf on the way holds whole.
            std::uint32_t at = tree.roots()[*place].node;
            Word address = tree.roots()[*place].network.address;
            while (!tree[at].has(detail::named_flag)) {
                // A leaf met above `within`'s length contains all of `within`, so the block is
                // carved at `within`'s own address.
                if (tree[at].is_leaf()) {
                    leaf = { at, cidr::Block<F> { address, tree[at].length } };
                    start = within.address;
                    break;
                }
                // At `within`'s own node, its subtree is searched for the lowest fit.
                if (tree[at].length == within.length) {
                    leaf = first_free(tree, at, address, length);
                    if (leaf)
                        start = leaf->second.address;
                    break;
                }
                // Same child choice as divide_down, while also building the node's address for the
                // block handed out.
                const int host_bits = F::bits - tree[at].length - 1;
                const Word high = (within.address >> host_bits) & 1;
                at = tree[at].first_child + static_cast<std::uint32_t>(high);
                address |= high << host_bits;
            }
        } else {
            const auto& roots = tree.roots();
            auto root = std::lower_bound(roots.begin(), roots.end(), within.address,
                [](const detail::RootEntry<F>& entry, Word address) { return entry.network.address < address; });
            for (; !leaf && root != roots.end() && cidr::holds(within, root->network); ++root)
                leaf = first_free(tree, root->node, root->network.address, length);
            if (leaf)
                start = leaf->second.address;
        }
        if (!leaf)
            return refuse(cidr::block_text(within) + " 中没有能放下 " + length_text(length) + " 的空闲块");
        const auto [id, found] = *leaf;
        const cidr::Block<F> target { start, length };
        // Dividing a leaf down to `length` splits one leaf into two per level, so a /22 leaf taken
        // to /24 adds 2 leaves.
        if (!room_for(plan, static_cast<std::size_t>(length - found.length)))
            return refuse(refusals::too_many_leaves());
        divide_down(tree, id, target);
        tree.recount_below(id);
        PlanAccess::settle<F>(plan, id);
        // The record is keyed on the found leaf, so undo restores that leaf undivided.
        return structure_change(found, target);
    }

    // Copies the node's labels, lets `change` alter the copy and stores it. The untouched copy
    // goes to undo. Text is validated by the callers, not here.
    template<cidr::Family F, typename Change_> Result change_labels(Plan& plan, cidr::Block<F> block, Change_&& change)
    {
        const auto found = node_of(plan, block);
        if (const auto* refusal = std::get_if<Refusal>(&found))
            return *refusal;
        const std::uint32_t id = std::get<std::uint32_t>(found);
        Tree<F>& tree = PlanAccess::tree<F>(plan);
        Labels before = tree.labels(id);
        Labels after = before;
        change(after);
        tree.set_labels(id, std::move(after));
        PlanAccess::settle<F>(plan, id);
        return Recorded { Change { ChangeKind::labels, block, block },
            detail::LabelsRecord { block, std::move(before) } };
    }

    template<cidr::Family F> Result add_root(Plan& plan, cidr::Block<F> network)
    {
        using Word = typename F::Word;
        if (cidr::has_host_bits(network))
            return refuse(refusals::host_bits(network));
        if (network.length > smallest_length<F>(plan.reservation()))
            return refuse(refusals::smaller_than_rule(network, plan.reservation()));
        Tree<F>& tree = PlanAccess::tree<F>(plan);
        const auto& roots = tree.roots();
        // First root that starts after the new network. The root before it may contain the new
        // start, and the root at it may start before the new network ends.
        const auto after = std::upper_bound(roots.begin(), roots.end(), network.address,
            [](Word address, const detail::RootEntry<F>& root) { return address < root.network.address; });
        if (after != roots.begin() && network.address <= cidr::last_of(std::prev(after)->network))
            return refuse(refusals::overlapping(network, std::prev(after)->network));
        if (after != roots.end() && after->network.address <= cidr::last_of(network))
            return refuse(refusals::overlapping(network, after->network));
        // A new root is one free leaf.
        if (!room_for(plan, 1))
            return refuse(refusals::too_many_leaves());
        // Inserted at the sorted position, keeping roots in address order for the binary searches.
        tree.add_root(network, static_cast<std::size_t>(after - roots.begin()));
        // Adding a root moves every row after it, so rows are rebuilt rather than settled.
        PlanAccess::reset_rows(plan);
        return Recorded { Change { ChangeKind::roots, network, network }, detail::AddedRoot { network } };
    }

    template<cidr::Family F> std::optional<std::size_t> root_place(const Tree<F>& tree, cidr::Block<F> network)
    {
        // root_holding also matches blocks inside a root; only an exact match counts as that root.
        const auto place = tree.root_holding(network);
        if (place && tree.roots()[*place].network == network)
            return place;
        return std::nullopt;
    }

    template<cidr::Family F> Result remove_root(Plan& plan, cidr::Block<F> network)
    {
        Tree<F>& tree = PlanAccess::tree<F>(plan);
        const auto place = root_place(tree, network);
        if (!place)
            return refuse(cidr::block_text(network) + " 不是规划中的网络");
        const std::uint32_t id = tree.roots()[*place].node;
        // The root's labels and subtree are read before it is removed, so RemovedRoot can rebuild
        // it exactly.
        Labels labels = tree.labels(id);
        detail::Subtree below = tree.take_below(id);
        tree.remove_root(*place);
        PlanAccess::reset_rows(plan);
        return Recorded { Change { ChangeKind::roots, network, std::nullopt },
            detail::RemovedRoot { network, std::move(labels), std::move(below) } };
    }

    // The first leaf, in canonical order, smaller than the rule allows.
    template<cidr::Family F> std::optional<cidr::Block<F>> first_too_small(const Plan& plan, Reservation rule)
    {
        const Tree<F>& tree = PlanAccess::tree<F>(plan);
        const int smallest = smallest_length<F>(rule);
        for (const auto& root : tree.roots()) {
            std::uint32_t at = root.node;
            // `deepest` is the longest leaf prefix in the subtree. A root whose deepest leaf is
            // within the rule has no offender and is skipped.
            if (tree[at].deepest <= smallest)
                continue;
            while (!tree[at].is_leaf())
                at = tree[tree[at].first_child].deepest > smallest ? tree[at].first_child : tree[at].first_child + 1;
            return tree.block_of(at);
        }
        return std::nullopt;
    }

    Result set_reservation(Plan& plan, Reservation rule)
    {
        // Both families are checked before the rule changes, so a refusal leaves the old rule in
        // place.
        if (const auto block = first_too_small<cidr::Ipv4>(plan, rule))
            return refuse(refusals::smaller_than_rule(*block, rule));
        if (const auto block = first_too_small<cidr::Ipv6>(plan, rule))
            return refuse(refusals::smaller_than_rule(*block, rule));
        const Reservation before = plan.reservation();
        PlanAccess::set_reservation(plan, rule);
        return Recorded { Change { ChangeKind::reservation, std::nullopt, std::nullopt },
            detail::ReservationRecord { before } };
    }

    Result set_title(Plan& plan, const std::string& title)
    {
        if (auto reason = title_refusal(title))
            return refuse(*reason);
        std::string before = plan.title();
        PlanAccess::set_title(plan, title);
        return Recorded { Change { ChangeKind::title, std::nullopt, std::nullopt },
            detail::TitleRecord { std::move(before) } };
    }

    // Calls fn(typed block) with the block as its family's type.
    template<typename Fn> Result on_block(const cidr::AnyBlock& block, Fn&& fn)
    {
        // fn is called with the concrete Block<F>, so one generic lambda serves both families.
        return std::visit([&fn](auto typed) { return fn(typed); }, block);
    }

    template<cidr::Family F> std::uint32_t node_to_revert(const Plan& plan, cidr::Block<F> block)
    {
        const std::uint32_t id = PlanAccess::tree<F>(plan).find(block);
        // Throws instead of refusing: a record that names a missing block means history and plan
        // no longer agree.
        if (id == detail::none)
            throw std::logic_error("an undo record that does not match its plan: no " + cidr::block_text(block));
        return id;
    }

} // namespace

namespace detail {

    std::variant<Recorded, Refusal> apply_recorded(Plan& plan, const Edit& edit)
    {
        return std::visit(
            Overloaded {
                [&](const Divide& e) {
                    // Divide is DivideTo by exactly one level.
                    return on_block(e.block, [&](auto block) { return divide_to(plan, block, block.length + 1); });
                },
                [&](const DivideTo& e) {
                    return on_block(e.block, [&](auto block) { return divide_to(plan, block, e.length); });
                },
                [&](const DivideNibble& e) {
                    // The family is fixed at compile time, so IPv4 never reaches divide_to here.
                    return on_block(e.block, [&](auto block) -> Result {
                        if constexpr (decltype(block)::family::version == 4)
                            return refuse("只有 IPv6 块按半字节划分");
                        else
                            return divide_to(plan, block, (block.length / 4 + 1) * 4);
                    });
                },
                [&](const Join& e) { return on_block(e.block, [&](auto block) { return join(plan, block); }); },
                [&](const Allocate& e) {
                    return on_block(e.block, [&](auto block) { return allocate(plan, block, e.needs); });
                },
                [&](const FindFree& e) {
                    return on_block(e.within, [&](auto within) { return find_free(plan, within, e.length); });
                },
                [&](const SetName& e) {
                    // Text is checked before the block is looked up, so a bad name is refused even
                    // when the block is not in the plan.
                    if (auto reason = name_refusal(e.name))
                        return Result { refuse(*reason) };
                    return on_block(e.block, [&](auto block) {
                        return change_labels(plan, block, [&e](Labels& labels) { labels.name = e.name; });
                    });
                },
                [&](const SetNote& e) {
                    if (auto reason = note_refusal(e.note))
                        return Result { refuse(*reason) };
                    return on_block(e.block, [&](auto block) {
                        return change_labels(plan, block, [&e](Labels& labels) { labels.note = e.note; });
                    });
                },
                [&](const SetColour& e) {
                    return on_block(e.block, [&](auto block) {
                        return change_labels(plan, block, [&e](Labels& labels) { labels.colour = e.colour; });
                    });
                },
                [&](const Clear& e) {
                    return on_block(e.block, [&](auto block) {
                        return change_labels(plan, block, [](Labels& labels) { labels = Labels {}; });
                    });
                },
                [&](const AddRoot& e) {
                    return on_block(e.network, [&](auto network) { return add_root(plan, network); });
                },
                [&](const RemoveRoot& e) {
                    return on_block(e.network, [&](auto network) { return remove_root(plan, network); });
                },
                [&](const SetReservation& e) { return set_reservation(plan, e.reservation); },
                [&](const SetTitle& e) { return set_title(plan, e.title); },
            },
            edit);
    }

    // Returns what the undo touched, in the same form apply uses, so the window repaints the same
    // way.
    Change revert(Plan& plan, const Record& record)
    {
        return std::visit(
            Overloaded {
                [&](const LabelsRecord& r) {
                    return std::visit(
                        [&]<typename F>(cidr::Block<F> block) {
                            const std::uint32_t id = node_to_revert(plan, block);
                            PlanAccess::tree<F>(plan).set_labels(id, r.before);
                            PlanAccess::settle<F>(plan, id);
                            return Change { ChangeKind::labels, r.block, r.block };
                        },
                        r.block);
                },
                [&](const SubtreeRecord& r) {
                    return std::visit(
                        [&]<typename F>(cidr::Block<F> block) {
                            const std::uint32_t id = node_to_revert(plan, block);
                            Tree<F>& tree = PlanAccess::tree<F>(plan);
                            // After a divide or allocate the node has a subtree; that subtree goes
                            // before the recorded one (empty for an earlier leaf) is restored.
                            if (!tree[id].is_leaf())
                                tree.take_below(id);
                            tree.restore_below(id, r.below);
                            // Present only when an allocation relabelled the node itself.
                            if (r.labels_before)
                                tree.set_labels(id, *r.labels_before);
                            PlanAccess::settle<F>(plan, id);
                            return Change { ChangeKind::structure, r.block, r.block };
                        },
                        r.block);
                },
                [&](const AddedRoot& r) {
                    return std::visit(
                        [&]<typename F>(cidr::Block<F> network) {
                            Tree<F>& tree = PlanAccess::tree<F>(plan);
                            const auto place = root_place(tree, network);
                            if (!place)
                                throw std::logic_error("an undo record that does not match its plan: no root "
                                    + cidr::block_text(network));
                            tree.remove_root(*place);
                            PlanAccess::reset_rows(plan);
                            return Change { ChangeKind::roots, r.network, std::nullopt };
                        },
                        r.network);
                },
                [&](const RemovedRoot& r) {
                    return std::visit(
                        [&]<typename F>(cidr::Block<F> network) {
                            Tree<F>& tree = PlanAccess::tree<F>(plan);
                            const auto& roots = tree.roots();
                            // Same sorted-position search that add_root uses; nothing checks for
                            // overlap here, since the record came from a valid plan.
                            const auto after = std::upper_bound(roots.begin(), roots.end(), network.address,
                                [](typename F::Word address, const detail::RootEntry<F>& root) {
                                    return address < root.network.address;
                                });
                            const std::uint32_t id
                                = tree.add_root(network, static_cast<std::size_t>(after - roots.begin()));
                            tree.set_labels(id, r.labels);
                            tree.restore_below(id, r.below);
                            // Recounting comes after the labels and subtree are restored, so it
                            // sees both.
                            tree.recount(id);
                            PlanAccess::reset_rows(plan);
                            return Change { ChangeKind::roots, r.network, r.network };
                        },
                        r.network);
                },
                [&](const ReservationRecord& r) {
                    PlanAccess::set_reservation(plan, r.before);
                    return Change { ChangeKind::reservation, std::nullopt, std::nullopt };
                },
                [&](const TitleRecord& r) {
                    PlanAccess::set_title(plan, r.before);
                    return Change { ChangeKind::title, std::nullopt, std::nullopt };
                },
            },
            record);
    }

    // Rough memory held by a record: its fixed size plus any heap buffers it owns.
    std::size_t record_bytes(const Record& record)
    {
        return sizeof(Record)
            + std::visit(
                Overloaded {
                    [](const LabelsRecord& r) { return heap_bytes(r.before); },
                    [](const SubtreeRecord& r) {
                        return r.below.bytes() + (r.labels_before ? heap_bytes(*r.labels_before) : 0);
                    },
                    [](const AddedRoot&) { return std::size_t { 0 }; },
                    [](const RemovedRoot& r) { return heap_bytes(r.labels) + r.below.bytes(); },
                    [](const ReservationRecord&) { return std::size_t { 0 }; },
                    [](const TitleRecord& r) { return r.before.capacity() > 15 ? r.before.capacity() + 1 : 0; },
                },
                record);
    }

} // namespace detail

Outcome apply(Plan& plan, const Edit& edit)
{
    // The undo record is dropped; only callers of apply_recorded keep it.
    auto result = detail::apply_recorded(plan, edit);
    if (auto* refusal = std::get_if<Refusal>(&result))
        return std::move(*refusal);
    return std::get<Recorded>(result).change;
}

// FindFree names only the length, not `within`; SetTitle names nothing.
std::string edit_title(const Edit& edit)
{
    return std::visit(
        Overloaded {
            [](const Divide& e) { return "划分 " + any_text(e.block); },
            [](const DivideTo& e) { return "划分 " + any_text(e.block) + " 为 " + length_text(e.length); },
            [](const DivideNibble& e) { return "按半字节划分 " + any_text(e.block); },
            [](const Join& e) { return "合并为 " + any_text(e.block); },
            [](const Allocate& e) { return "按需求分配 " + any_text(e.block); },
            [](const FindFree& e) { return "查找空闲块 " + length_text(e.length); },
            [](const SetName& e) { return "命名 " + any_text(e.block); },
            [](const SetNote& e) { return "备注 " + any_text(e.block); },
            [](const SetColour& e) { return "设置颜色 " + any_text(e.block); },
            [](const Clear& e) { return "清除 " + any_text(e.block) + " 的标签"; },
            [](const AddRoot& e) { return "添加网络 " + any_text(e.network); },
            [](const RemoveRoot& e) { return "删除网络 " + any_text(e.network); },
            [](const SetReservation& e) { return "保留规则：" + std::string { menu_name(e.reservation) }; },
            [](const SetTitle&) { return std::string { "修改标题" }; },
        },
        edit);
}

} // namespace kestrin::plan

/*
 * Keeps one address family's plan as binary trees of blocks in a chunked node array, where a
 * node's two halves always sit in adjacent slots (a pair) reached by first_child, and labels live
 * in a separate pool reached by index. Freed pairs form a list threaded through their parent
 * fields and freed label slots a stack, so ids stay stable and slots are reused. Each node caches
 * leaf, row and free-address totals from its halves, so any change must be followed by recount on
 * the changed nodes, children before parents. Roots sit in an address-sorted vector whose place is
 * kept in the root node's parent under root_mark. RootRows is a Fenwick tree of per-root row
 * counts that maps a row number to its root.
 */
#include "plan/tree.h"

#include <algorithm>
#include <new>
#include <sys/mman.h>

namespace kestrin::plan::detail {

namespace {

    constexpr std::size_t huge_page = std::size_t { 1 } << 21;

} // namespace

void* chunk_allocate(std::size_t bytes)
{
    // Chunks of 2 MiB or more are aligned to a huge page and advised in whole huge pages (a 5 MiB
    // chunk advises 4 MiB); chunk_deallocate must get the same byte count to pick the matching
    // delete.
    if (bytes < huge_page)
        return ::operator new(bytes);
    void* memory = ::operator new (bytes, std::align_val_t { huge_page });
    // Only advice: where the kernel has no huge page to give, the chunk is made of small ones as before.
    ::madvise(memory, bytes / huge_page * huge_page, MADV_HUGEPAGE);
    return memory;
}

void chunk_deallocate(void* memory, std::size_t bytes) noexcept
{
    if (bytes < huge_page)
        ::operator delete(memory);
    else
        ::operator delete (memory, std::align_val_t { huge_page });
}

// Heap bytes of a label's name and note, capacity plus the terminator; the colour is not counted.
std::size_t heap_bytes(const Labels& labels)
{
    // A string keeps up to 15 bytes in place (libstdc++) and allocates beyond that.
    std::size_t total = 0;
    for (const std::string* part : { &labels.name, &labels.note })
        total += part->capacity() > 15 ? part->capacity() + 1 : 0;
    return total;
}

std::size_t Subtree::bytes() const
{
    // shape is counted as one bit per entry; the label list adds its own array and each label's
    // strings.
    std::size_t total = shape.capacity() / 8 + labels.capacity() * sizeof(labels[0]);
    for (const auto& [place, text] : labels)
        total += heap_bytes(text);
    return total;
}

// Takes the head of the free-pair list when there is one, else grows the array by two; a reused
// pair is reset to default nodes.
template<cidr::Family F> std::uint32_t Tree<F>::new_pair()
{
    if (free_pairs_ == none)
        return nodes_.grow(2);
    const std::uint32_t first = free_pairs_;
    // Free pairs are linked through the first node's parent field.
    free_pairs_ = nodes_[first].parent;
    nodes_[first] = Node<F> {};
    nodes_[first + 1] = Node<F> {};
    return first;
}

// Only labels and the first node's parent change here; first_child stays readable, which
// take_below depends on.
template<cidr::Family F> void Tree<F>::free_pair(std::uint32_t first)
{
    release_labels(first);
    release_labels(first + 1);
    nodes_[first].parent = free_pairs_;
    free_pairs_ = first;
}

template<cidr::Family F> void Tree<F>::release_labels(std::uint32_t id)
{
    Node<F>& node = nodes_[id];
    if (node.labels == none)
        return;
    label_pool_[node.labels] = Labels {};
    free_labels_.push_back(node.labels);
    node.labels = none;
}

// A root's parent field holds root_mark with its place in roots_, so every insert or erase must
// renumber from that place on.
template<cidr::Family F> void Tree<F>::renumber_roots(std::size_t from)
{
    for (std::size_t place = from; place < roots_.size(); ++place)
        nodes_[roots_[place].node].parent = root_mark | static_cast<std::uint32_t>(place);
}

template<cidr::Family F> std::uint32_t Tree<F>::add_root(cidr::Block<F> network, std::size_t place)
{
    // A root takes a pair like any other node, so that freed pairs are all alike; its second slot stays
    // unused.
    const std::uint32_t id = new_pair();
    nodes_[id].length = static_cast<std::uint8_t>(network.length);
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(place), RootEntry<F> { network, id });
    renumber_roots(place);
    // The new root starts as one leaf, counted in leaf_total_.
    recount(id);
    ++leaf_total_;
    return id;
}

template<cidr::Family F> void Tree<F>::remove_root(std::size_t place)
{
    const std::uint32_t id = roots_[place].node;
    // Children are freed first, so the leaf total drops to the root's own leaf before that is
    // taken away.
    if (!nodes_[id].is_leaf())
        take_below(id);
    --leaf_total_;
    free_pair(id);
    roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(place));
    renumber_roots(place);
}

// Splits leaf id into two halves one bit longer: one leaf becomes two, so the total grows by one.
// The halves are recounted; id and its ancestors are left for the caller.
template<cidr::Family F> void Tree<F>::divide(std::uint32_t id)
{
    const std::uint32_t first = new_pair();
    const auto length = static_cast<std::uint8_t>(nodes_[id].length + 1);
    for (const std::uint32_t child : { first, first + 1 }) {
        nodes_[child].parent = id;
        nodes_[child].length = length;
        recount(child);
    }
    nodes_[id].first_child = first;
    ++leaf_total_;
}

template<cidr::Family F> void Tree<F>::divide_levels(std::uint32_t id, int levels)
{
    // Level by level, so that every parent comes before its children; recounted the other way round.
    std::vector<std::uint32_t> parents;
    std::vector<std::uint32_t> level { id };
    for (int step = 0; step < levels; ++step) {
        std::vector<std::uint32_t> next;
        next.reserve(level.size() * 2);
        for (const std::uint32_t node : level) {
            divide(node);
            parents.push_back(node);
            next.push_back(nodes_[node].first_child);
            next.push_back(nodes_[node].first_child + 1);
        }
        level = std::move(next);
    }
    for (auto node = parents.rbegin(); node != parents.rend(); ++node)
        recount(*node);
}

template<cidr::Family F> Subtree Tree<F>::copy_below(std::uint32_t id) const
{
    Subtree subtree;
    if (nodes_[id].is_leaf())
        return subtree;
    // Pushed high then low so low pops first: shape is a preorder with the lower half first, true
    // for a parent, and each label carries its node's place in it. The node id itself is not
    // included. A /24 split once into leaves gives shape {false, false}.
    std::vector<std::uint32_t> pending { nodes_[id].first_child + 1, nodes_[id].first_child };
    while (!pending.empty()) {
        const std::uint32_t at = pending.back();
        pending.pop_back();
        const Node<F>& node = nodes_[at];
        if (node.labels != none)
            subtree.labels.emplace_back(static_cast<std::uint32_t>(subtree.shape.size()), label_pool_[node.labels]);
        subtree.shape.push_back(!node.is_leaf());
        if (!node.is_leaf()) {
            pending.push_back(node.first_child + 1);
            pending.push_back(node.first_child);
        }
    }
    return subtree;
}

template<cidr::Family F> Subtree Tree<F>::take_below(std::uint32_t id)
{
    Subtree subtree = copy_below(id);
    // All of id's leaves become the one leaf id, so leaves - 1 are removed.
    leaf_total_ -= nodes_[id].leaves - 1;
    // Freeing a pair overwrites only its parent links and labels, so the walk still finds the children.
    std::vector<std::uint32_t> pending { id };
    while (!pending.empty()) {
        const std::uint32_t first = nodes_[pending.back()].first_child;
        pending.pop_back();
        if (first == none)
            continue;
        pending.push_back(first);
        pending.push_back(first + 1);
        free_pair(first);
    }
    nodes_[id].first_child = none;
    // Only a parent collapses: a leaf that kept the flag would hide its halves when divided again.
    nodes_[id].set(collapsed_flag, false);
    return subtree;
}

// Rebuilds copy_below's shape under id, which must be a leaf, so take_below then restore_below
// gives back the same halves and labels.
template<cidr::Family F> void Tree<F>::restore_below(std::uint32_t id, const Subtree& subtree)
{
    if (subtree.shape.empty())
        return;
    // The preorder fills the slots in turn: a parent's two children wait on the stack, lower on top.
    std::vector<std::uint32_t> parents { id };
    divide(id);
    std::vector<std::uint32_t> slots { nodes_[id].first_child + 1, nodes_[id].first_child };
    auto labelled = subtree.labels.begin();
    for (std::uint32_t place = 0; place < subtree.shape.size(); ++place) {
        const std::uint32_t slot = slots.back();
        slots.pop_back();
        // Labels come in preorder place order, as copy_below emits them, so one forward cursor
        // suffices.
        if (labelled != subtree.labels.end() && labelled->first == place) {
            set_labels(slot, labelled->second);
            ++labelled;
        }
        if (subtree.shape[place]) {
            divide(slot);
            parents.push_back(slot);
            slots.push_back(nodes_[slot].first_child + 1);
            slots.push_back(nodes_[slot].first_child);
        } else {
            // divide recounted this slot before set_labels ran, so a leaf is recounted again to
            // see its named flag; parents wait for the loop below.
            recount(slot);
        }
    }
    // A parent comes before everything below it in the preorder, so the reverse recounts children first.
    for (auto parent = parents.rbegin(); parent != parents.rend(); ++parent)
        recount(*parent);
}

// Breadth-first order lists each parent before its children, so the reversed walk recounts each
// pair before its parent.
template<cidr::Family F> void Tree<F>::recount_below(std::uint32_t id)
{
    std::vector<std::uint32_t> order { id };
    for (std::size_t at = 0; at < order.size(); ++at) {
        const std::uint32_t first = nodes_[order[at]].first_child;
        if (first != none) {
            order.push_back(first);
            order.push_back(first + 1);
        }
    }
    for (auto node = order.rbegin(); node != order.rend(); ++node)
        recount(*node);
}

template<cidr::Family F> const Labels& Tree<F>::labels(std::uint32_t id) const
{
    // Unlabelled nodes share one empty Labels, so the returned reference stays valid.
    static const Labels no_labels;
    const std::uint32_t slot = nodes_[id].labels;
    return slot == none ? no_labels : label_pool_[slot];
}

template<cidr::Family F> void Tree<F>::set_labels(std::uint32_t id, Labels labels)
{
    // The named flag follows the new labels even when they are empty; counts are not recounted
    // here.
    nodes_[id].set(named_flag, labels.named());
    if (labels.empty()) {
        release_labels(id);
        return;
    }
    if (nodes_[id].labels == none) {
        if (free_labels_.empty()) {
            nodes_[id].labels = label_pool_.grow(1);
        } else {
            nodes_[id].labels = free_labels_.back();
            free_labels_.pop_back();
        }
    }
    label_pool_[nodes_[id].labels] = std::move(labels);
}

template<cidr::Family F> void Tree<F>::recount(std::uint32_t id)
{
    recount(nodes_[id]);
}

// Derives a node's cached totals from its halves, which must already be current. A named node
// counts no free addresses and no free block.
template<cidr::Family F> void Tree<F>::recount(Node<F>& node)
{
    const bool named = node.has(named_flag);
    if (node.is_leaf()) {
        node.leaves = 1;
        // wide_leaves counts leaves no longer than /30 in IPv4 or /126 in IPv6.
        node.wide_leaves = node.length <= F::bits - 2 ? 1 : 0;
        node.rows = 1;
        node.deepest = node.length;
        node.set(all_free_flag, !named);
        node.free.set(0);
        // largest_free holds a length, and min over halves below keeps the shorter length, the
        // bigger free block.
        node.largest_free = named ? no_length : node.length;
        return;
    }
    // A pair never spans two chunks.
    const Node<F>* pair = &nodes_[node.first_child];
    const Node<F>& low = pair[0];
    const Node<F>& high = pair[1];
    node.leaves = low.leaves + high.leaves;
    node.wide_leaves = low.wide_leaves + high.wide_leaves;
    // A collapsed parent shows one row and a root adds its own: a root split once into two leaves
    // has 1 + 1 + 1 = 3 rows.
    node.rows = node.has(collapsed_flag) ? 1 : low.rows + high.rows + (node.is_root() ? 1 : 0);
    node.deepest = std::max(low.deepest, high.deepest);
    const bool all_free = !named && low.has(all_free_flag) && high.has(all_free_flag);
    node.set(all_free_flag, all_free);
    // A half is 2^(bits - length - 1) addresses; what is not all free below 2^bits fits a word.
    const auto free_of = [](const Node<F>& half) {
        // An all-free half is sized from its length: a free IPv4 /25 gives 1 << 7 = 128.
        return half.has(all_free_flag) ? Word { 1 } << (F::bits - half.length) : half.free.get();
    };
    // An all-free node keeps free at 0 and relies on the flag, since a whole free IPv6 root's
    // 2^128 does not fit a word.
    node.free.set(named || all_free ? Word { 0 } : static_cast<Word>(free_of(low) + free_of(high)));
    node.largest_free = named ? no_length : std::min(low.largest_free, high.largest_free);
}

// Recounts from id up to its root and returns the root's place in roots_.
template<cidr::Family F> std::size_t Tree<F>::recount_path(std::uint32_t id)
{
    for (;;) {
        Node<F>& node = nodes_[id];
        recount(node);
        if (node.is_root())
            return node.parent & ~root_mark;
        id = node.parent;
    }
}

template<cidr::Family F> std::optional<std::size_t> Tree<F>::root_holding(cidr::Block<F> block) const
{
    // Finds the last root whose address is not above the block's; only that root is checked for
    // holding it.
    const auto after = std::upper_bound(roots_.begin(), roots_.end(), block.address,
        [](Word address, const RootEntry<F>& root) { return address < root.network.address; });
    if (after == roots_.begin() || !cidr::holds(std::prev(after)->network, block))
        return std::nullopt;
    return static_cast<std::size_t>(std::prev(after) - roots_.begin());
}

template<cidr::Family F> std::uint32_t Tree<F>::holding(cidr::Block<F> block) const
{
    const std::optional<std::size_t> root = root_holding(block);
    if (!root)
        return none;
    std::uint32_t id = roots_[*root].node;
    while (!nodes_[id].is_leaf() && nodes_[id].length < block.length) {
        const int bit = static_cast<int>((block.address >> (F::bits - nodes_[id].length - 1)) & 1);
        id = nodes_[id].first_child + static_cast<std::uint32_t>(bit);
    }
    return id;
}

template<cidr::Family F> std::uint32_t Tree<F>::find(cidr::Block<F> block) const
{
    // A block with host bits set is never a node.
    if (cidr::has_host_bits(block))
        return none;
    const std::uint32_t id = holding(block);
    return id != none && nodes_[id].length == block.length ? id : none;
}

template<cidr::Family F> std::uint32_t Tree<F>::root_of(std::uint32_t id) const
{
    while (!nodes_[id].is_root())
        id = nodes_[id].parent;
    return id;
}

template<cidr::Family F> cidr::Block<F> Tree<F>::block_of(std::uint32_t id) const
{
    Word address = 0;
    std::uint32_t at = id;
    // Each step into a high half sets that half's bit; the root's network is ORed in at the end.
    while (!nodes_[at].is_root()) {
        const std::uint32_t parent = nodes_[at].parent;
        if (at != nodes_[parent].first_child)
            address |= Word { 1 } << (F::bits - nodes_[parent].length - 1);
        at = parent;
    }
    return { static_cast<Word>(roots_[nodes_[at].parent & ~root_mark].network.address | address), nodes_[id].length };
}

template<cidr::Family F> AddressCount Tree<F>::free_below(std::uint32_t id) const
{
    const Node<F>& node = nodes_[id];
    // power_of_two covers a whole free IPv6 root of 2^128.
    return node.has(all_free_flag) ? AddressCount::power_of_two(F::bits - node.length)
                                   : AddressCount { cidr::uint128 { node.free.get() } };
}

template<cidr::Family F> std::size_t Tree<F>::reserved_bytes() const
{
    return nodes_.reserved_bytes() + label_pool_.reserved_bytes() + free_labels_.capacity() * sizeof(std::uint32_t)
        + roots_.capacity() * sizeof(RootEntry<F>);
}

template<cidr::Family F> void Tree<F>::recount_new()
{
    // Walks ids from last to first, which recounts each pair before its parent when children have
    // higher ids than their parent; listed_flag is cleared on the way.
    for (std::uint32_t id = nodes_.size(); id-- > 0;) {
        nodes_[id].set(listed_flag, false);
        recount(id);
    }
}

template<cidr::Family F> void Tree<F>::sort_roots()
{
    std::sort(roots_.begin(), roots_.end(),
        [](const RootEntry<F>& a, const RootEntry<F>& b) { return a.network.address < b.network.address; });
    // After sorting, every root's place in its parent field is rewritten.
    renumber_roots(0);
}

template class Tree<cidr::Ipv4>;
template class Tree<cidr::Ipv6>;

// Builds the one-based Fenwick sums in linear time, each index passing its sum to i plus its
// lowest set bit. Rows {3, 1, 2} give sums_[1] = 3, sums_[2] = 4, sums_[3] = 2.
void RootRows::reset(const std::vector<std::uint32_t>& rows)
{
    rows_ = rows;
    sums_.assign(rows.size() + 1, 0);
    total_ = 0;
    for (std::size_t i = 1; i <= rows.size(); ++i) {
        sums_[i] += rows[i - 1];
        total_ += rows[i - 1];
        const std::size_t up = i + (i & (~i + 1));
        if (up <= rows.size())
            sums_[up] += sums_[i];
    }
}

// Updates every sum covering place; unsigned subtraction then addition wraps back right when rows
// shrink.
void RootRows::set(std::size_t place, std::uint32_t rows)
{
    const std::size_t old = rows_[place];
    rows_[place] = rows;
    total_ = total_ - old + rows;
    for (std::size_t i = place + 1; i < sums_.size(); i += i & (~i + 1))
        sums_[i] = sums_[i] - old + rows;
}

// Rows of the roots before place: with {3, 1, 2}, before(0) is 0 and before(2) is 4.
std::size_t RootRows::before(std::size_t place) const
{
    std::size_t sum = 0;
    for (std::size_t i = place; i > 0; i -= i & (~i + 1))
        sum += sums_[i];
    return sum;
}

// Binary lifting over the sums gives the root place holding row and the offset within it: with {3,
// 1, 2}, row 3 gives {1, 0} and row 0 gives {0, 0}.
std::pair<std::size_t, std::size_t> RootRows::find(std::size_t row) const
{
    std::size_t place = 0;
    std::size_t step = 1;
    while (step * 2 < sums_.size())
        step *= 2;
    for (; step > 0; step /= 2) {
        if (place + step < sums_.size() && sums_[place + step] <= row) {
            place += step;
            row -= sums_[place];
        }
    }
    return { place, row };
}

} // namespace kestrin::plan::detail

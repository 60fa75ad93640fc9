// The storage behind a Plan, one tree of each family: nodes in chunks, a divided node's two children side by
// side and found by 32-bit indices, freed pairs kept on a list for reuse, labels in a pool of their own. A
// node stores no address (a walk down or up the tree derives it) but keeps counts of its subtree (leaves,
// rows, free addresses, the largest free block, the deepest leaf), so that every query and edit of plan.h
// walks one path. The counts of the speed and memory targets rest on this layout (bench/plan_bench.cpp): an
// IPv4 node is 32 bytes. Plan and the edits use it; nothing outside plan/ should.
#pragma once

#include "cidr/block.h"
#include "plan/address_count.h"
#include "plan/labels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kestrin::plan::detail {

inline constexpr std::uint32_t none = 0xFFFF'FFFF;
// A root's parent field is this mark and the root's place among its family's roots.
inline constexpr std::uint32_t root_mark = 0x8000'0000;
inline constexpr std::uint8_t no_length = 0xFF;

// Memory for one chunk of the storage below. A chunk of 2 MiB or more starts on a 2 MiB boundary and is
// advised to the kernel as huge pages: building a large plan is mostly first touches of fresh memory, and
// each 4 KiB page costs a fault of its own otherwise.
void* chunk_allocate(std::size_t bytes);
void chunk_deallocate(void* memory, std::size_t bytes) noexcept;

template<typename T> struct ChunkAllocator {
    using value_type = T;
    ChunkAllocator() = default;
    template<typename U> explicit ChunkAllocator(const ChunkAllocator<U>&) noexcept { }
    [[nodiscard]] T* allocate(std::size_t count) { return static_cast<T*>(chunk_allocate(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) noexcept { chunk_deallocate(memory, count * sizeof(T)); }
    friend bool operator==(ChunkAllocator, ChunkAllocator) { return true; }
};

// Elements in chunks of 2^chunk_bits, so that a large plan grows without moving its nodes or reserving twice
// what it uses. The first chunk starts small and doubles, so that a small plan (a file read, a copy) holds and
// clears little; while it doubles its elements move, so callers hold indices, not references, across grow().
template<typename T, int chunk_bits> class Chunks {
public:
    static constexpr std::uint32_t chunk_size = std::uint32_t { 1 } << chunk_bits;
    static constexpr std::uint32_t first_size = chunk_size < 64 ? chunk_size : 64;

    [[nodiscard]] T& operator[](std::uint32_t index) { return chunks_[index >> chunk_bits][index & (chunk_size - 1)]; }
    [[nodiscard]] const T& operator[](std::uint32_t index) const
    {
        return chunks_[index >> chunk_bits][index & (chunk_size - 1)];
    }
    [[nodiscard]] std::uint32_t size() const { return size_; }

    // Appends `count` elements (count divides first_size, so a run never spans two chunks) and gives the
    // first one's index.
    std::uint32_t grow(std::uint32_t count)
    {
        if (size_ + count > capacity()) {
            if (capacity() >= root_mark)
                throw std::length_error("plan storage full");
            if (chunks_.size() == 1 && chunks_[0].size() < chunk_size)
                chunks_[0].resize(chunks_[0].size() * 2);
            else
                chunks_.emplace_back(chunks_.empty() ? first_size : chunk_size);
        }
        const std::uint32_t first = size_;
        size_ += count;
        return first;
    }

    [[nodiscard]] std::size_t reserved_bytes() const
    {
        return capacity() * sizeof(T) + chunks_.capacity() * sizeof(typename decltype(chunks_)::value_type);
    }

private:
    [[nodiscard]] std::size_t capacity() const
    {
        return chunks_.empty() ? 0 : (chunks_.size() - 1) * std::size_t { chunk_size } + chunks_.back().size();
    }

    std::vector<std::vector<T, ChunkAllocator<T>>> chunks_;
    std::uint32_t size_ { 0 };
};

// A subtree's free addresses, stored unless the whole subtree is free: below 2^bits, so a word holds it. IPv6
// keeps four 32-bit words, so that a node needs no 16-byte alignment.
template<cidr::Family F> struct FreeWord;

template<> struct FreeWord<cidr::Ipv4> {
    std::uint32_t value { 0 };
    [[nodiscard]] std::uint32_t get() const { return value; }
    void set(std::uint32_t word) { value = word; }
};

template<> struct FreeWord<cidr::Ipv6> {
    std::array<std::uint32_t, 4> words {};
    [[nodiscard]] cidr::uint128 get() const
    {
        return cidr::uint128 { words[0] } | cidr::uint128 { words[1] } << 32 | cidr::uint128 { words[2] } << 64
            | cidr::uint128 { words[3] } << 96;
    }
    void set(cidr::uint128 word)
    {
        for (auto& part : words) {
            part = static_cast<std::uint32_t>(word);
            word >>= 32;
        }
    }
};

enum NodeFlag : std::uint8_t {
    collapsed_flag = 1, // view state: shown as one row
    named_flag = 2, // its labels carry a name
    all_free_flag = 4, // every address below is free, counting from this node down
    listed_flag = 8, // while a plan is built: the block was listed, so a second listing repeats it
};

// Counts are of the node's own subtree, as if nothing above it were named: a named ancestor makes them
// all zero, and the queries that care look up the path.
template<cidr::Family F> struct Node {
    std::uint32_t parent { none }; // the parent, or root_mark and the root's place; the next free pair when freed
    std::uint32_t first_child { none }; // none for a leaf; the second child is first_child + 1
    std::uint32_t labels { none }; // the node's labels in the label pool, or none
    std::uint32_t leaves { 1 };
    std::uint32_t wide_leaves {
        0
    }; // leaves that lose reserved addresses: all but IPv4 /31 and /32, IPv6 /127 and /128
    std::uint32_t rows { 1 }; // the rows it shows: 1 for a leaf or a collapsed parent, one more for a root's own
    FreeWord<F> free {}; // free addresses below, unless all_free_flag
    std::uint8_t length { 0 };
    std::uint8_t largest_free { no_length }; // the length of the largest free leaf below, or no_length
    std::uint8_t deepest { 0 }; // the length of the smallest leaf below
    std::uint8_t flags { 0 };

    [[nodiscard]] bool is_leaf() const { return first_child == none; }
    [[nodiscard]] bool is_root() const { return (parent & root_mark) != 0; }
    [[nodiscard]] bool has(NodeFlag flag) const { return (flags & flag) != 0; }
    void set(NodeFlag flag, bool on) { flags = static_cast<std::uint8_t>(on ? flags | flag : flags & ~flag); }
};

template<cidr::Family F> struct RootEntry {
    cidr::Block<F> network;
    std::uint32_t node { none };
};

// The heap bytes a block's labels hold beyond the strings' own places.
[[nodiscard]] std::size_t heap_bytes(const Labels& labels);

// The shape and labels of the nodes below one node, in preorder (the node itself excluded): what a join
// or a removed root takes away and its undo puts back. One bit a node and the labels there are.
struct Subtree {
    std::vector<bool> shape; // true for a parent
    std::vector<std::pair<std::uint32_t, Labels>> labels; // by place in the preorder

    [[nodiscard]] std::size_t bytes() const;
};

template<cidr::Family F> class Tree {
public:
    using Word = typename F::Word;

    [[nodiscard]] Node<F>& operator[](std::uint32_t id) { return nodes_[id]; }
    [[nodiscard]] const Node<F>& operator[](std::uint32_t id) const { return nodes_[id]; }
    [[nodiscard]] const std::vector<RootEntry<F>>& roots() const { return roots_; }
    [[nodiscard]] std::uint32_t leaf_total() const { return leaf_total_; }

    // A new root, a leaf, at `place` among the roots (which stay in address order).
    std::uint32_t add_root(cidr::Block<F> network, std::size_t place);
    // Frees the root at `place` and all below it.
    void remove_root(std::size_t place);

    // Makes a leaf a parent of two new leaves; counts are left to recount.
    void divide(std::uint32_t id);
    // Divides a leaf into every block `levels` lengths below it, recounting the new nodes.
    void divide_levels(std::uint32_t id, int levels);
    // Frees everything below a parent, which becomes a leaf, and gives what was there.
    Subtree take_below(std::uint32_t id);
    // Puts a taken subtree back below a leaf, recounting the new nodes.
    void restore_below(std::uint32_t id, const Subtree& subtree);
    // The subtree below a node, left in place.
    [[nodiscard]] Subtree copy_below(std::uint32_t id) const;
    // Recounts a node and everything below it, children first.
    void recount_below(std::uint32_t id);

    [[nodiscard]] const Labels& labels(std::uint32_t id) const;
    void set_labels(std::uint32_t id, Labels labels);

    // The node's counts from its own state and its children's.
    void recount(std::uint32_t id);
    // Recounts the node and every ancestor, and gives the root's place.
    std::size_t recount_path(std::uint32_t id);

    // The place of the root that holds the block (host bits ignored), or nothing.
    [[nodiscard]] std::optional<std::size_t> root_holding(cidr::Block<F> block) const;
    // The node of exactly this block, or none.
    [[nodiscard]] std::uint32_t find(cidr::Block<F> block) const;
    // The smallest node that holds the block (host bits ignored), or none.
    [[nodiscard]] std::uint32_t holding(cidr::Block<F> block) const;

    [[nodiscard]] std::uint32_t root_of(std::uint32_t id) const;
    [[nodiscard]] cidr::Block<F> block_of(std::uint32_t id) const;
    // The free addresses of the node's subtree, counted as its own counts are.
    [[nodiscard]] AddressCount free_below(std::uint32_t id) const;

    [[nodiscard]] std::size_t reserved_bytes() const;

    // Recounts every node of a tree whose nodes were all made since it was empty, children first (a child
    // is always made after its parent, so the indices' reverse order does it), and clears their listed flags.
    void recount_new();
    // Puts roots added in any order into address order. The roots must not overlap.
    void sort_roots();

private:
    void recount(Node<F>& node);
    std::uint32_t new_pair();
    void free_pair(std::uint32_t first);
    void release_labels(std::uint32_t id);
    void renumber_roots(std::size_t from);

    // A full chunk of IPv4 nodes is 2 MiB, one huge page; of labels a little more.
    Chunks<Node<F>, 16> nodes_;
    Chunks<Labels, 15> label_pool_;
    std::vector<std::uint32_t> free_labels_;
    std::uint32_t free_pairs_ { none };
    std::vector<RootEntry<F>> roots_;
    std::uint32_t leaf_total_ { 0 };
};

// Sums of rows over the roots in canonical order (a Fenwick tree): which root holds a row, and where a
// root's rows start, in O(log roots).
class RootRows {
public:
    void reset(const std::vector<std::uint32_t>& rows);
    void set(std::size_t place, std::uint32_t rows);
    [[nodiscard]] std::uint32_t rows(std::size_t place) const { return rows_[place]; }
    [[nodiscard]] std::size_t total() const { return total_; }
    // The rows before the root at `place`.
    [[nodiscard]] std::size_t before(std::size_t place) const;
    // The root whose rows hold `row` (row < total()), and the row's place among them.
    [[nodiscard]] std::pair<std::size_t, std::size_t> find(std::size_t row) const;
    [[nodiscard]] std::size_t reserved_bytes() const
    {
        return rows_.capacity() * sizeof(rows_[0]) + sums_.capacity() * sizeof(sums_[0]);
    }

private:
    std::vector<std::uint32_t> rows_; // each root's own
    std::vector<std::size_t> sums_; // 1-based Fenwick array
    std::size_t total_ { 0 };
};

extern template class Tree<cidr::Ipv4>;
extern template class Tree<cidr::Ipv6>;

} // namespace kestrin::plan::detail

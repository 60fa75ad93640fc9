// A plan kept the plain way, written apart from plan/: the roots and the leaves in sorted lists and the
// labels in a map, every edit done by brute force over them, and the plan layer's state read back into the
// same form through its public queries and held equal to it, node by node. The plan tests check every edit
// and every undo this way; random edits for them come from here too.
#pragma once

#include "cidr/block.h"
#include "cidr/block_text.h"
#include "cidr/range_blocks.h"
#include "cidr/written_block.h"
#include "plan/edit.h"
#include "plan/plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrin::plan::reference {

using cidr::uint128;

// A block of either family with one ordering: IPv4 before IPv6, then by address, wider first.
struct Key {
    int version { 4 };
    uint128 address { 0 };
    int length { 0 };

    friend bool operator==(const Key&, const Key&) = default;
    friend bool operator<(const Key& a, const Key& b)
    {
        if (a.version != b.version)
            return a.version < b.version;
        if (a.address != b.address)
            return a.address < b.address;
        return a.length < b.length;
    }
};

// A block as the tests write one, either family, 0.0.0.0/0 included.
inline cidr::AnyBlock block(std::string_view text)
{
    // std::get throws bad_variant_access when the text is not read as a WrittenBlock, so a
    // mistyped block in a test fails at once.
    return std::get<cidr::WrittenBlock>(cidr::read_any_block(text, cidr::PlainAddress::single_address)).block;
}

// The plan of an outline that a test knows to be good.
inline Plan built(PlanOutline outline)
{
    // A refused outline throws runtime_error carrying the refusal's text, so a test fails with the
    // reason rather than running on a bad plan.
    auto result = Plan::build(std::move(outline));
    if (auto* refusal = std::get_if<std::string>(&result))
        throw std::runtime_error(*refusal);
    return std::move(std::get<Plan>(result));
}

inline int bits_of(const Key& key)
{
    return key.version == 4 ? 32 : 128;
}

// A mask of the low count bits. For example, ones(8) is 0xFF. A count of 128 is handled apart
// because shifting a 128-bit one by 128 is undefined.
inline uint128 ones(int count)
{
    return count >= 128 ? ~uint128 { 0 } : (uint128 { 1 } << count) - 1;
}

inline uint128 last_of(const Key& key)
{
    return key.address | ones(bits_of(key) - key.length);
}

inline bool has_host_bits(const Key& key)
{
    return (key.address & ones(bits_of(key) - key.length)) != 0;
}

// True when inner lies within outer in the same family, including when they are equal. Because
// outer is aligned, checking inner's first address against outer's range is enough.
inline bool holds(const Key& outer, const Key& inner)
{
    return outer.version == inner.version && outer.length <= inner.length && inner.address >= outer.address
        && inner.address <= last_of(outer);
}

inline Key key_of(const cidr::AnyBlock& block)
{
    return std::visit(
        [](auto typed) {
            // decltype(typed)::family::version gives the family's version, so one lambda serves
            // both Block4 and Block6.
            return Key { decltype(typed)::family::version, uint128 { typed.address }, typed.length };
        },
        block);
}

inline cidr::AnyBlock block_of(const Key& key)
{
    if (key.version == 4)
        return cidr::Block4 { static_cast<std::uint32_t>(key.address), key.length };
    return cidr::Block6 { key.address, key.length };
}

inline std::string text_of(const Key& key)
{
    return std::visit([](auto typed) { return cidr::block_text(typed); }, block_of(key));
}

inline AddressCount size_of(const Key& key)
{
    return AddressCount::power_of_two(bits_of(key) - key.length);
}

// The rules as the task states them, written out again.
inline int smallest_of(Reservation rule, int version)
{
    if (version == 6)
        return rule == Reservation::standard ? 128 : 64;
    switch (rule) {
    case Reservation::standard:
        return 32;
    case Reservation::aws:
        return 28;
    case Reservation::azure:
    case Reservation::gcp:
        return 29;
    case Reservation::oci:
        return 30;
    }
    // Reached only when rule holds a value outside the listed enumerators.
    return 32;
}

// First and last usable address of a block under a rule.
inline std::pair<uint128, uint128> usable_of(Reservation rule, const Key& key)
{
    const uint128 first = key.address, last = last_of(key);
    if (key.version == 6)
        return key.length >= 127 ? std::pair { first, last } : std::pair { first + 1, last };
    if (key.length == 32)
        return { first, last };
    if (key.length == 31)
        return { first, last };
    switch (rule) {
    case Reservation::standard:
        return { first + 1, last - 1 };
    case Reservation::aws:
    case Reservation::azure:
        return { first + 4, last - 1 };
    case Reservation::gcp:
        return { first + 2, last - 2 };
    case Reservation::oci:
        return { first + 2, last - 1 };
    }
    return { first, last };
}

inline AddressCount usable_count_of(Reservation rule, const Key& key)
{
    const auto [first, last] = usable_of(rule, key);
    // The inclusive count last − first + 1, with the add done in AddressCount.
    return AddressCount { last - first } + AddressCount { 1 };
}

// The fewest aligned blocks of `outer` outside `inner` (all inside it), by cidr::exclude.
inline std::vector<Key> rest_of(const Key& outer, const std::vector<Key>& inner)
{
    std::vector<Key> rest;
    const auto run = [&]<typename F>(F) {
        std::vector<cidr::Block<F>> excluded;
        for (const Key& key : inner)
            excluded.push_back(std::get<cidr::Block<F>>(block_of(key)));
        for (const auto& block : cidr::exclude<F>({ std::get<cidr::Block<F>>(block_of(outer)) }, std::move(excluded)))
            rest.push_back(key_of(block));
    };
    if (outer.version == 4)
        run(cidr::Ipv4 {});
    else
        run(cidr::Ipv6 {});
    return rest;
}

// The reference's state. Only leaves are stored, and inner nodes are derived from them. labels
// holds only non-empty Labels, because set_labels erases empty ones, which matches model_of. The
// defaulted == compares every field.
struct Model {
    std::string title;
    Reservation rule { Reservation::standard };
    std::set<Key> roots;
    std::set<Key> leaves;
    std::map<Key, Labels> labels;

    friend bool operator==(const Model&, const Model&) = default;

    [[nodiscard]] bool in_a_root(const Key& key) const
    {
        return std::any_of(roots.begin(), roots.end(), [&](const Key& root) { return holds(root, key); });
    }
    // A block is a node when a root holds it and no leaf holds more than it.
    [[nodiscard]] bool is_node(const Key& key) const
    {
        return !has_host_bits(key) && in_a_root(key)
            && std::none_of(
                leaves.begin(), leaves.end(), [&](const Key& leaf) { return leaf != key && holds(leaf, key); });
    }
    [[nodiscard]] bool is_leaf(const Key& key) const { return leaves.contains(key); }
    // True when any strictly wider labelled block holding key has a name.
    [[nodiscard]] bool named_above(const Key& key) const
    {
        return std::any_of(labels.begin(), labels.end(),
            [&](const auto& entry) { return entry.first != key && holds(entry.first, key) && entry.second.named(); });
    }
    // Free means a leaf with no name on itself or on any block above it. A colour or a note does
    // not take a leaf out of the free set.
    [[nodiscard]] bool is_free(const Key& key) const
    {
        return is_leaf(key) && !named_above(key) && !(labels.contains(key) && labels.at(key).named());
    }
    [[nodiscard]] std::vector<Key> nodes() const
    {
        std::set<Key> all;
        for (const Key& leaf : leaves) {
            for (Key at = leaf; at.length >= 0; --at.length) {
                at.address &= ~ones(bits_of(at) - at.length);
                if (!in_a_root(at))
                    break;
                all.insert(at);
                if (at.length == 0)
                    break;
            }
        }
        return { all.begin(), all.end() };
    }
    // Includes key itself when key is a leaf.
    [[nodiscard]] std::vector<Key> leaves_in(const Key& key) const
    {
        std::vector<Key> inside;
        for (const Key& leaf : leaves)
            if (holds(key, leaf))
                inside.push_back(leaf);
        return inside;
    }
    // Sums each leaf's usable count under the model's current rule, so changing the rule changes
    // the sum.
    [[nodiscard]] AddressCount usable_below(const Key& key) const
    {
        AddressCount sum;
        for (const Key& leaf : leaves_in(key))
            sum += usable_count_of(rule, leaf);
        return sum;
    }

    void set_labels(const Key& key, Labels value)
    {
        if (value.empty())
            labels.erase(key);
        else
            labels[key] = std::move(value);
    }
    // keep_own keeps key's own labels, as Join does. Passing false also drops them, as RemoveRoot
    // does.
    void forget_labels_inside(const Key& key, bool keep_own)
    {
        std::erase_if(
            labels, [&](const auto& entry) { return holds(key, entry.first) && (!keep_own || entry.first != key); });
    }
    // parts may be empty, in which case the leaf is only erased.
    void replace_leaf(const Key& leaf, const std::vector<Key>& parts)
    {
        leaves.erase(leaf);
        leaves.insert(parts.begin(), parts.end());
    }

    // Applies the edit where the rules allow it; false, with nothing changed, where they refuse it.
    bool apply(const Edit& edit);

private:
    bool divide_to(const Key& key, int length)
    {
        if (!is_leaf(key) || length <= key.length || length > smallest_of(rule, key.version)
            || length - key.length > 20)
            return false;
        std::vector<Key> parts;
        for (uint128 i = 0; i < (uint128 { 1 } << (length - key.length)); ++i)
            parts.push_back({ key.version, key.address + (i << (bits_of(key) - length)), length });
        replace_leaf(key, parts);
        return true;
    }

    bool allocate(const Key& key, const std::vector<Need>& needs)
    {
        if (!is_free(key) || needs.empty())
            return false;
        std::vector<int> lengths;
        for (const Need& need : needs) {
            if (need.name.empty() || name_refusal(need.name))
                return false;
            if (const auto* hosts = std::get_if<HostCount>(&need.size)) {
                if (key.version == 6 || hosts->hosts == 0)
                    return false;
                std::optional<int> found;
                // Scans from the rule's longest prefix towards wider ones for the first block
                // whose usable count covers the hosts. Under standard, 10 hosts gives: /30 has 2,
                // /29 has 6, /28 has 14, so the length is /28.
                for (int length = smallest_of(rule, 4); length >= 0 && !found; --length)
                    if (usable_count_of(rule, Key { 4, 0, length }) >= AddressCount { hosts->hosts })
                        found = length;
                if (!found)
                    return false;
                lengths.push_back(*found);
            } else {
                const int length = std::get<PrefixLength>(need.size).length;
                if (length < 0 || length > bits_of(key) || length > smallest_of(rule, key.version))
                    return false;
                lengths.push_back(length);
            }
        }
        AddressCount total;
        // Checked after each addition, so needs that together overflow key are refused before
        // anything is placed.
        for (const int length : lengths) {
            total += AddressCount::power_of_two(bits_of(key) - length);
            if (total > size_of(key))
                return false;
        }
        std::vector<std::size_t> order(needs.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Widest needs first, with ties kept in the order given. Packing them back to back from
        // key's aligned start keeps each block aligned, because each size divides every offset
        // before it.
        std::stable_sort(
            order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lengths[a] < lengths[b]; });
        std::vector<Key> placed;
        uint128 at = key.address;
        for (const std::size_t i : order) {
            placed.push_back({ key.version, at, lengths[i] });
            at += uint128 { 1 } << (bits_of(key) - lengths[i]);
        }
        // The placed blocks plus the fewest aligned blocks covering the rest of key replace key as
        // leaves.
        std::vector<Key> parts = rest_of(key, placed);
        parts.insert(parts.end(), placed.begin(), placed.end());
        replace_leaf(key, parts);
        for (std::size_t k = 0; k < placed.size(); ++k) {
            // Each placed block takes the name of its own need, found through order. Any note or
            // colour already stored for that block stays.
            Labels value = labels.contains(placed[k]) ? labels[placed[k]] : Labels {};
            value.name = needs[order[k]].name;
            set_labels(placed[k], value);
        }
        return true;
    }

    bool find_free(const Key& within, int length)
    {
        if (has_host_bits(within) || length < within.length || length > bits_of(within)
            || length > smallest_of(rule, within.version))
            return false;
        for (const Key& leaf : leaves) {
            // Takes the first free leaf in Key order that is no longer than length and either
            // holds within or lies inside it. The target starts at within's address in the first
            // case and at the leaf's address in the second. The leaf is then split into the target
            // plus the rest.
            if (!is_free(leaf) || leaf.length > length || !(holds(within, leaf) || holds(leaf, within)))
                continue;
            const Key target { leaf.version, holds(leaf, within) ? within.address : leaf.address, length };
            std::vector<Key> parts = rest_of(leaf, { target });
            parts.push_back(target);
            replace_leaf(leaf, parts);
            return true;
        }
        return false;
    }
};

inline bool Model::apply(const Edit& edit)
{
    if (const auto* e = std::get_if<Divide>(&edit))
        return !has_host_bits(key_of(e->block)) && divide_to(key_of(e->block), key_of(e->block).length + 1);
    if (const auto* e = std::get_if<DivideTo>(&edit))
        return !has_host_bits(key_of(e->block)) && divide_to(key_of(e->block), e->length);
    if (const auto* e = std::get_if<DivideNibble>(&edit)) {
        const Key key = key_of(e->block);
        // Splits down to the next multiple of four: /60 and /62 become /64, and /64 becomes /68.
        // IPv4 is refused.
        return key.version == 6 && !has_host_bits(key) && divide_to(key, (key.length / 4 + 1) * 4);
    }
    if (const auto* e = std::get_if<Join>(&edit)) {
        const Key key = key_of(e->block);
        // Only an inner node can be joined. Every leaf inside it is replaced by the node itself,
        // and the labels below it are dropped while its own are kept.
        if (!is_node(key) || is_leaf(key))
            return false;
        replace_leaf(key, {});
        std::erase_if(leaves, [&](const Key& leaf) { return holds(key, leaf); });
        leaves.insert(key);
        forget_labels_inside(key, true);
        return true;
    }
    if (const auto* e = std::get_if<Allocate>(&edit))
        return !has_host_bits(key_of(e->block)) && allocate(key_of(e->block), e->needs);
    if (const auto* e = std::get_if<FindFree>(&edit))
        return find_free(key_of(e->within), e->length);
    // Label edits apply to any node, leaf or not. The new value starts from the current labels,
    // and a result that is empty removes the entry.
    const auto relabel = [this](const cidr::AnyBlock& block, auto change) {
        const Key key = key_of(block);
        if (!is_node(key))
            return false;
        Labels value = labels.contains(key) ? labels[key] : Labels {};
        change(value);
        set_labels(key, value);
        return true;
    };
    if (const auto* e = std::get_if<SetName>(&edit))
        return !name_refusal(e->name) && relabel(e->block, [&](Labels& l) { l.name = e->name; });
    if (const auto* e = std::get_if<SetNote>(&edit))
        return !note_refusal(e->note) && relabel(e->block, [&](Labels& l) { l.note = e->note; });
    if (const auto* e = std::get_if<SetColour>(&edit))
        return relabel(e->block, [&](Labels& l) { l.colour = e->colour; });
    if (const auto* e = std::get_if<Clear>(&edit))
        return relabel(e->block, [](Labels& l) { l = Labels {}; });
    if (const auto* e = std::get_if<AddRoot>(&edit)) {
        const Key key = key_of(e->network);
        // A new root must be aligned, fit the rule, and neither hold nor lie inside any existing
        // root, which also refuses a duplicate. It starts as a single leaf.
        if (has_host_bits(key) || key.length > smallest_of(rule, key.version)
            || std::any_of(
                roots.begin(), roots.end(), [&](const Key& root) { return holds(root, key) || holds(key, root); }))
            return false;
        roots.insert(key);
        leaves.insert(key);
        return true;
    }
    if (const auto* e = std::get_if<RemoveRoot>(&edit)) {
        const Key key = key_of(e->network);
        // Only an exact root is removed. Its leaves and every label inside it go with it, its own
        // labels included.
        if (!roots.contains(key))
            return false;
        roots.erase(key);
        std::erase_if(leaves, [&](const Key& leaf) { return holds(key, leaf); });
        forget_labels_inside(key, false);
        return true;
    }
    if (const auto* e = std::get_if<SetReservation>(&edit)) {
        // Refused while any leaf is longer than the new rule allows. For example, a /29 leaf
        // blocks the switch to aws, whose limit is /28.
        if (std::any_of(leaves.begin(), leaves.end(),
                [&](const Key& leaf) { return leaf.length > smallest_of(e->reservation, leaf.version); }))
            return false;
        rule = e->reservation;
        return true;
    }
    // SetTitle is the only alternative left. std::get throws if the Edit variant holds another
    // type.
    const auto& e = std::get<SetTitle>(edit);
    if (title_refusal(e.title))
        return false;
    title = e.title;
    return true;
}

// The plan read back through its public queries: roots, leaves and labels from a visit of every root.
inline Model model_of(const Plan& plan)
{
    Model model;
    model.title = plan.title();
    model.rule = plan.reservation();
    for (std::size_t place = 0; place < plan.root_count(); ++place) {
        const NodeId root = plan.root(place);
        model.roots.insert(key_of(plan.block(root)));
        plan.visit(root, [&](const auto& visited) {
            const Key key = key_of(visited.block);
            // A root with no children counts as a leaf. Only non-empty labels are recorded,
            // matching how Model stores them.
            const bool leaf
                = visited.kind == NodeKind::leaf || (visited.kind == NodeKind::root && plan.is_leaf(visited.node));
            if (leaf)
                model.leaves.insert(key);
            if (!visited.labels.empty())
                model.labels[key] = visited.labels;
        });
    }
    return model;
}

// GoogleTest finds this overload, so Keys in failure messages print as block text.
inline void PrintTo(const Key& key, std::ostream* out)
{
    *out << text_of(key);
}

// The plan's every node and root, asked through the queries a window and the writer use, against the
// reference's brute-force answers.
inline void expect_agrees(const Plan& plan, const Model& model)
{
    const Model read = reference::model_of(plan);
    // The fatal asserts return early when the structure differs, because the per-node checks below
    // look up nodes that would then be missing.
    ASSERT_EQ(read.roots, model.roots);
    ASSERT_EQ(read.leaves, model.leaves);
    ASSERT_EQ(read.labels, model.labels);
    EXPECT_EQ(read.title, model.title);
    EXPECT_EQ(read.rule, model.rule);
    EXPECT_EQ(plan.leaf_count(), model.leaves.size());

    for (const Key& key : model.nodes()) {
        SCOPED_TRACE(reference::text_of(key));
        const std::optional<NodeId> node = plan.find(reference::block_of(key));
        ASSERT_TRUE(node);
        EXPECT_EQ(reference::key_of(plan.block(*node)), key);
        EXPECT_EQ(plan.is_leaf(*node), model.is_leaf(key));
        EXPECT_EQ(plan.is_free(*node), model.is_free(key));
        EXPECT_EQ(plan.leaf_count(*node), model.leaves_in(key).size());
        EXPECT_EQ(plan.usable_count(*node), model.usable_below(key));
        EXPECT_EQ(plan.address_count(*node), reference::size_of(key));
        // Every key from nodes() lies in some root, so dereferencing find_if's result is valid.
        // Depth is the number of prefix bits below that root.
        const Key root = *std::find_if(
            model.roots.begin(), model.roots.end(), [&](const Key& r) { return reference::holds(r, key); });
        EXPECT_EQ(plan.depth(*node), key.length - root.length);
        EXPECT_EQ(plan.is_root(*node), key == root);
        // Only leaves have a usable range, compared in the family's own address type as uint128.
        if (model.is_leaf(key)) {
            const auto range = plan.usable_range(*node);
            ASSERT_TRUE(range);
            const std::pair<uint128, uint128> expected = reference::usable_of(model.rule, key);
            std::visit(
                [&](const auto& usable) {
                    EXPECT_EQ(cidr::uint128 { usable.first }, expected.first);
                    EXPECT_EQ(cidr::uint128 { usable.last }, expected.second);
                },
                *range);
        } else {
            EXPECT_FALSE(plan.usable_range(*node));
        }
    }

    for (std::size_t place = 0; place < plan.root_count(); ++place) {
        const NodeId root = plan.root(place);
        const Key root_key = reference::key_of(plan.block(root));
        SCOPED_TRACE(reference::text_of(root_key));
        AddressCount free;
        std::optional<Key> largest;
        for (const Key& leaf : model.leaves_in(root_key)) {
            if (!model.is_free(leaf))
                continue;
            free += reference::size_of(leaf);
            // The strict < keeps the first of equal sizes. leaves_in walks in Key order, so the
            // lowest address wins among the largest free leaves.
            if (!largest || leaf.length < largest->length)
                largest = leaf;
        }
        const RootSummary summary = plan.summary(root);
        EXPECT_EQ(summary.free_addresses, free);
        // Everything in the root that is not in a free leaf counts as allocated, whether it is
        // named or lies below a name.
        EXPECT_EQ(summary.allocated, reference::size_of(root_key) - free);
        EXPECT_EQ(
            summary.largest_free ? std::optional { reference::key_of(*summary.largest_free) } : std::nullopt, largest);
        plan.visit(root, [&](const auto& visited) {
            // The free flag of every visited node, inner ones included, must match the model. An
            // inner node is never free.
            EXPECT_EQ(visited.free, model.is_free(reference::key_of(visited.block))) << cidr::block_text(visited.block);
        });
    }
}

// Random edits over a model's blocks, now and then a block that is not in it or has host bits set.
class EditMaker {
public:
    // The generator is seeded only here, so a seed always yields the same sequence of picks.
    explicit EditMaker(std::uint32_t seed)
        : random_ { seed }
    {
    }

    Edit make(const Model& model)
    {
        const Key key = some_block(model);
        const cidr::AnyBlock block = block_of(key);
        switch (pick(16)) {
        case 0:
        case 1:
        case 2:
            return Divide { block };
        case 3:
            return DivideTo { block, key.length + pick(5) };
        case 4:
            return DivideNibble { block };
        case 5:
        case 6:
            return Join { block };
        case 7: {
            Allocate allocate { block, {} };
            const int count = pick(4);
            for (int i = 0; i < count; ++i) {
                Need need { names_[static_cast<std::size_t>(pick(static_cast<int>(names_.size())))], HostCount { 0 } };
                if (key.version == 4 && pick(2) == 0)
                    need.size = HostCount { static_cast<std::uint64_t>(pick(70)) };
                else
                    need.size = PrefixLength { key.length + pick(6) };
                allocate.needs.push_back(need);
            }
            return allocate;
        }
        case 8: {
            const int choice = pick(4);
            // within is either the whole IPv4 space, the whole IPv6 space, or the chosen block.
            // For a whole space, the length still comes from the chosen block.
            const cidr::AnyBlock within = choice == 0 ? cidr::AnyBlock { cidr::Block4 { 0, 0 } }
                : choice == 1                         ? cidr::AnyBlock { cidr::Block6 { 0, 0 } }
                                                      : block;
            const int base = choice < 2 ? key.length : key_of(within).length;
            return FindFree { within, base + pick(5) };
        }
        case 9:
        case 10:
            return SetName { block, names_[static_cast<std::size_t>(pick(static_cast<int>(names_.size())))] };
        case 11:
            return SetNote { block, pick(2) == 0 ? "" : "一楼\n二楼" };
        case 12: {
            std::optional<Colour> colour;
            if (pick(3) == 0)
                colour = Colour::custom({ 0x12, 0x34, static_cast<std::uint8_t>(pick(256)) });
            else if (pick(2) == 0)
                colour = named_colours[static_cast<std::size_t>(pick(12))];
            return SetColour { block, colour };
        }
        case 13:
            return Clear { block };
        case 14: {
            // One time in three removes the chosen block, which is usually not a root. Otherwise,
            // now and then the first root is removed; the rest of the time a pool root is added,
            // which may overlap one already in the model.
            if (pick(3) == 0)
                return RemoveRoot { block };
            const Key root = pool_[static_cast<std::size_t>(pick(static_cast<int>(pool_.size())))];
            return pick(4) == 0 && !model.roots.empty() ? Edit { RemoveRoot { block_of(*model.roots.begin()) } }
                                                        : Edit { AddRoot { block_of(root) } };
        }
        default:
            if (pick(4) == 0)
                return SetTitle { pick(2) == 0 ? "华东\n数据中心" : "华东数据中心" };
            return SetReservation { reservations[static_cast<std::size_t>(pick(5))] };
        }
    }

    // Roots to start from or add: small enough that brute force over their blocks stays quick, and on both
    // sides of the cloud rules' limits.
    static inline const std::vector<Key> pool_ {
        { 4, 0x0A000000, 24 }, { 4, 0x0A000100, 26 }, { 4, 0xC0A80000, 27 },
        { 4, 0x0A000000, 23 }, // overlaps the first
        { 6, uint128 { 0x20010DB8 } << 96, 60 }, { 6, (uint128 { 0x20010DB8 } << 96) | (uint128 { 4 } << 64), 62 },
        { 6, (uint128 { 0x20010DB8 } << 96) | (uint128 { 2 } << 64), 124 }, // below the cloud rules' /64
    };

    // Uniform over 0 to count − 1; count must be positive.
    int pick(int count) { return std::uniform_int_distribution<int> { 0, count - 1 }(random_); }

private:
    Key some_block(const Model& model)
    {
        const std::vector<Key> nodes = model.nodes();
        if (!nodes.empty() && pick(6) != 0)
            return nodes[static_cast<std::size_t>(pick(static_cast<int>(nodes.size())))];
        // A block near a root: not in the plan, inside a leaf, or with host bits set.
        Key key = pool_[static_cast<std::size_t>(pick(static_cast<int>(pool_.size())))];
        key.length = std::min(bits_of(key), key.length + pick(4));
        key.address += uint128 { static_cast<unsigned>(pick(4)) } << (bits_of(key) - key.length);
        if (pick(5) == 0)
            key.address |= 1;
        return key;
    }

    // One generator serves every pick, so changing the order or number of picks changes every edit
    // that follows for a seed.
    std::mt19937 random_;
    const std::vector<std::string> names_ { "办公", "生产", "", "x y", "DMZ" };
};

// Roots from the reference's pool that do not overlap, one to three of them.
inline PlanOutline random_roots(EditMaker& maker)
{
    // One to three tries. A pick that overlaps or repeats a chosen root is skipped, so fewer roots
    // may result.
    PlanOutline outline;
    const auto& pool = EditMaker::pool_;
    for (int tries = 1 + maker.pick(3); tries > 0; --tries) {
        const Key key = pool[static_cast<std::size_t>(maker.pick(static_cast<int>(pool.size())))];
        const bool overlaps = std::any_of(outline.roots.begin(), outline.roots.end(), [&](const RootOutline& root) {
            return holds(key_of(root.network), key) || holds(key, key_of(root.network));
        });
        if (!overlaps)
            outline.roots.push_back({ block_of(key), {} });
    }
    return outline;
}

// The reference of a plan built from bare roots: each root one leaf.
inline Model model_of_roots(const PlanOutline& outline)
{
    // Matches what Plan::build makes of roots with no children: each root is one unlabelled leaf.
    Model model;
    model.title = outline.title;
    model.rule = outline.reservation;
    for (const RootOutline& root : outline.roots) {
        model.roots.insert(key_of(root.network));
        model.leaves.insert(key_of(root.network));
    }
    return model;
}

} // namespace kestrin::plan::reference

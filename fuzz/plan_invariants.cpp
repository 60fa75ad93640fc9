/*
 * Checks the properties a fuzzed plan must keep when it is read, written and edited; each check
 * returns the first broken property as a line of English, or nothing. round_trip_violation writes,
 * reads and rewrites a plan, reading_violation runs the file reader and the import over a text,
 * and structure_violation walks each root's tree with a RootCheck visitor and then samples the
 * rows. DocumentWatch keeps the hash of the written text for each count of applied edits, so that
 * every undo and redo can be compared with the state it should restore. begin must run before any
 * take, and finish undoes and redoes the whole history once the steps are done.
 */
#include "fuzz/plan_invariants.h"

#include "cidr/block_text.h"
#include "plan/import.h"
#include "plan/plan_file.h"
#include "text/utf8.h"

#include <functional>

namespace kestrin::fuzz {

using namespace std::literals;
using plan::AddressCount;
using plan::NodeId;
using plan::NodeKind;
using plan::Plan;

namespace {

    std::string any_text(const cidr::AnyBlock& block)
    {
        // Writes a block of either family by visiting the variant with the typed block_text.
        return std::visit([](auto typed) { return cidr::block_text(typed); }, block);
    }

    std::size_t hash_of(const std::string& text)
    {
        // Only the hash of each history state's text is kept, so undo and redo compare hashes
        // rather than bytes.
        return std::hash<std::string> {}(text);
    }

    // A refusal must be non-empty, on one line (no CR or LF), and valid UTF-8; the message for a
    // refusal with a line break quotes at most the first 300 bytes of the reason.
    std::optional<std::string> refusal_violation(std::string_view who, std::string_view reason)
    {
        if (reason.empty())
            return std::string(who) + " refused with no reason";
        if (reason.find_first_of("\r\n") != std::string_view::npos)
            return std::string(who) + " refused in more than one line: " + std::string(reason.substr(0, 300));
        if (!utf8::is_valid(reason))
            return std::string(who) + " refused in invalid UTF-8";
        return std::nullopt;
    }

    // A plan read from a text: the first property its written form breaks.
    std::optional<std::string> read_violation(std::string_view who, const plan::ReadResult& read)
    {
        // A refusal is judged only as a refusal. Otherwise the variant holds a Plan, which must
        // survive a round trip; the text written there is not kept.
        if (const auto* refusal = std::get_if<std::string>(&read))
            return refusal_violation(who, *refusal);
        std::string written;
        if (auto violation = round_trip_violation(std::get<Plan>(read), written))
            return std::string(who) + ": " + *violation;
        return std::nullopt;
    }

    // Where a block starts, for the canonical order of roots: IPv4 first, then by address.
    std::pair<int, cidr::uint128> start_of(const cidr::AnyBlock& block)
    {
        // The pair compares lexicographically: family version first, then the address widened to
        // uint128, so blocks of both families share one order.
        return std::visit(
            [](auto typed) {
                return std::pair<int, cidr::uint128> { decltype(typed)::family::version, typed.address };
            },
            block);
    }

    bool overlap(const cidr::AnyBlock& a, const cidr::AnyBlock& b)
    {
        return std::visit(
            [](auto first, auto second) {
                // Blocks of different families never overlap. Within a family, two CIDR blocks are
                // either nested or disjoint, so overlap means one holds the other.
                if constexpr (std::is_same_v<decltype(first), decltype(second)>)
                    return cidr::holds(first, second) || cidr::holds(second, first);
                else
                    return false;
            },
            a, b);
    }

    // One root's tree, visited in written order.
    template<cidr::Family F> class RootCheck {
    public:
        using Word = typename F::Word;

        // next_ starts at the root's own address, where the first leaf must begin.
        RootCheck(const Plan& plan, NodeId root, cidr::Block<F> block, std::size_t stride)
            : plan_ { plan }
            , root_ { root }
            , root_block_ { block }
            , next_ { block.address }
            , stride_ { stride }
        {
        }

        void operator()(const plan::Visited<F>& visited)
        {
            // Only the first violation is kept; later visits are ignored and are not counted.
            if (violation_)
                return;
            violation_ = node_violation(visited);
            ++visited_;
        }
        // Plan::visit is written for both families; a root's visit meets only its own.
        template<cidr::Family Other> void operator()(const plan::Visited<Other>&) { }

        // The tree checks run first, then the totals that need the whole visit: the end of the
        // tiling, the leaf count and the summary.
        std::optional<std::string> finish()
        {
            if (violation_)
                return violation_;
            const std::string where = " in " + cidr::block_text(root_block_);
            if (!past_end_ && next_ != static_cast<Word>(cidr::last_of(root_block_) + 1))
                return "the leaves end before the root does" + where;
            if (leaves_ != plan_.leaf_count(root_))
                return "the root counts " + std::to_string(plan_.leaf_count(root_)) + " leaves, its tree has "
                    + std::to_string(leaves_) + where;
            const plan::RootSummary summary = plan_.summary(root_);
            if (summary.free_addresses != free_)
                return "the summary's free addresses are " + summary.free_addresses.text() + ", the free leaves hold "
                    + free_.text() + where;
            // Allocated addresses are the root's whole address count less the free leaves'
            // addresses.
            if (summary.allocated != plan_.address_count(root_) - free_)
                return "the summary's allocated addresses are " + summary.allocated.text() + where;
            // largest_free_ is typed by family; it is lifted into AnyBlock so that it can compare
            // with the summary's variant.
            const std::optional<cidr::AnyBlock> largest
                = largest_free_ ? std::optional<cidr::AnyBlock> { *largest_free_ } : std::nullopt;
            if (summary.largest_free != largest)
                return "the summary's largest free block is "
                    + (summary.largest_free ? any_text(*summary.largest_free) : "none"s) + ", the free leaves' is "
                    + (largest ? any_text(*largest) : "none"s) + where;
            return std::nullopt;
        }

        [[nodiscard]] std::size_t leaves() const { return leaves_; }

    private:
        // The cheap checks run on every node; the query cross-checks run only on every stride_-th
        // node.
        std::optional<std::string> node_violation(const plan::Visited<F>& visited)
        {
            const cidr::Block<F> block = visited.block;
            const std::string what = cidr::block_text(block);
            const bool leaf = plan_.is_leaf(visited.node);
            if (cidr::has_host_bits(block) || !cidr::holds(root_block_, block))
                return what + " is not a block of its root " + cidr::block_text(root_block_);
            // Each level halves the block, so depth is the prefix length past the root's: under a
            // /24 root, a /26 is at depth 2.
            if (block.length - root_block_.length != visited.depth)
                return what + " is visited at depth " + std::to_string(visited.depth);
            // Only depth 0 may be visited as the root; below it, being visited as a leaf must
            // agree with is_leaf.
            if ((visited.depth == 0) != (visited.kind == NodeKind::root)
                || (visited.depth > 0 && leaf != (visited.kind == NodeKind::leaf)))
                return what + " is visited as the wrong kind of node";
            if (block.length > plan::smallest_length<F>(plan_.reservation()))
                return what + " is smaller than the rule " + std::string(plan::file_name(plan_.reservation()))
                    + " allows";
            // A free node must be a leaf with no name.
            if (visited.free && (!leaf || visited.labels.named()))
                return what + " is free but is not an unnamed leaf";
            if (leaf && plan_.collapsed(visited.node))
                return "the leaf " + what + " is collapsed";
            if (leaf) {
                // Leaves tile the root in order: each starts where the one before it ended. After
                // a leaf that reached the top of the space, no further leaf can fit.
                if (past_end_ || block.address != next_)
                    return "the leaf " + what + " is not where the leaf before it ends";
                next_ = static_cast<Word>(cidr::last_of(block) + 1);
                past_end_ = next_ == 0;
                ++leaves_;
                if (visited.free) {
                    // A free leaf holds 2^(bits − length) addresses: an IPv4 /30 adds 4.
                    free_ += AddressCount::power_of_two(F::bits - block.length);
                    // The largest block has the shortest prefix; the strict < keeps the first in
                    // address order on ties.
                    if (!largest_free_ || block.length < largest_free_->length)
                        largest_free_ = block;
                }
            }
            // visited_ is read before its increment, so the first node visited, the root, is
            // always cross-checked; a stride of 1 cross-checks every node.
            if (visited_ % stride_ == 0)
                return found_violation(visited);
            return std::nullopt;
        }

        // The node's queries against its place in the visit.
        std::optional<std::string> found_violation(const plan::Visited<F>& visited)
        {
            const std::string what = cidr::block_text(visited.block);
            // Finding a node by its own block must give that node, and each query on the node must
            // agree with what the visit reported.
            const std::optional<NodeId> found = plan_.find(visited.block);
            if (!found || *found != visited.node)
                return what + " is not found as itself";
            if (plan_.block(visited.node) != cidr::AnyBlock { visited.block })
                return what + " gives another block";
            if (plan_.depth(visited.node) != visited.depth)
                return what + " gives another depth";
            if (plan_.root_of(visited.node) != root_)
                return what + " gives another root";
            if (plan_.is_free(visited.node) != visited.free)
                return what + " is free to one query and not to another";
            const std::optional<NodeId> parent = plan_.parent(visited.node);
            // Depth 0 must have no parent; no further checks apply to the root.
            if (visited.depth == 0) {
                if (parent)
                    return "the root " + what + " has a parent";
                return std::nullopt;
            }
            if (!parent)
                return what + " has no parent";
            const cidr::AnyBlock parent_any = plan_.block(*parent);
            const auto* parent_block = std::get_if<cidr::Block<F>>(&parent_any);
            // The parent must be of the same family, exactly one bit shorter, and must hold the
            // node.
            if (!parent_block || parent_block->length != visited.block.length - 1
                || !cidr::holds(*parent_block, visited.block))
                return what + " has a parent that does not hold it";
            // The node must be one of the parent's two children.
            const auto children = plan_.children(*parent);
            if (children[0] != visited.node && children[1] != visited.node)
                return what + " is not a child of its parent";
            return std::nullopt;
        }

        const Plan& plan_;
        NodeId root_;
        cidr::Block<F> root_block_;
        Word next_;
        bool past_end_ { false };
        std::size_t stride_;
        std::size_t visited_ { 0 };
        std::size_t leaves_ { 0 };
        AddressCount free_;
        std::optional<cidr::Block<F>> largest_free_;
        std::optional<std::string> violation_;
    };

    bool inside(const cidr::AnyBlock& outer, const cidr::AnyBlock& inner)
    {
        // Blocks of different families are never inside each other.
        return std::visit(
            [](auto a, auto b) {
                if constexpr (std::is_same_v<decltype(a), decltype(b)>)
                    return cidr::holds(a, b);
                else
                    return false;
            },
            outer, inner);
    }

    // What an applied, undone or redone edit says it touched, against the plan it left: a window repaints
    // the block and moves its selection to the focus without looking further.
    std::optional<std::string> change_violation(const Plan& plan, const plan::Change& change)
    {
        using plan::ChangeKind;
        const auto node_text
            = [](const std::optional<cidr::AnyBlock>& block) { return block ? any_text(*block) : "none"s; };
        // block_node is none both when the change names no block and when the named block is not
        // in the plan.
        const bool has_block = change.block.has_value();
        const std::optional<NodeId> block_node = has_block ? plan.find(*change.block) : std::nullopt;
        // Whatever the kind of change, a focus must name a block that is in the plan.
        if (change.focus && !plan.find(*change.focus))
            return "a change's focus " + any_text(*change.focus) + " is not in the plan";
        switch (change.kind) {
        case ChangeKind::structure:
        case ChangeKind::labels:
            // A structure or labels change must name a block still in the plan. Its focus must lie
            // inside that block, and for labels it must be the block itself.
            if (!block_node)
                return "a change names " + node_text(change.block) + ", which is not in the plan";
            if (!change.focus || !inside(*change.block, *change.focus)
                || (change.kind == ChangeKind::labels && *change.focus != *change.block))
                return "a change of " + any_text(*change.block) + " moves the selection to " + node_text(change.focus);
            return std::nullopt;
        case ChangeKind::roots:
            // A roots change always names a block. It carries a focus exactly when that block is
            // now a root, and the focus is then that block; a removed root leaves no focus.
            if (!has_block || (block_node && plan.is_root(*block_node)) != change.focus.has_value()
                || (change.focus && *change.focus != *change.block))
                return "a change of the roots names " + node_text(change.block) + " and the focus "
                    + node_text(change.focus);
            return std::nullopt;
        case ChangeKind::reservation:
        case ChangeKind::title:
            // A rule or title change names neither a block nor a focus.
            if (has_block || change.focus)
                return "a change of the rule or the title names a block"s;
            return std::nullopt;
        }
        // Reached only for a kind outside the cases above, which passes.
        return std::nullopt;
    }

    // Each root's rows must be non-empty and must start where the previous root's rows ended, and
    // together they must cover every row.
    std::optional<std::string> rows_violation(const Plan& plan, Thoroughness thoroughness)
    {
        std::size_t rows = 0;
        for (std::size_t place = 0; place < plan.root_count(); ++place) {
            const plan::RowSpan span = plan.rows_of(plan.root(place));
            if (span.first != rows || span.count == 0)
                return "the rows of the root " + any_text(plan.block(plan.root(place)))
                    + " are not after the last root's";
            rows += span.count;
        }
        if (rows != plan.row_count())
            return "the roots span " + std::to_string(rows) + " rows of " + std::to_string(plan.row_count());
        const auto row_violation = [&](std::size_t row) -> std::optional<std::string> {
            const NodeId node = plan.node_at_row(row);
            const plan::RowSpan span = plan.rows_of(node);
            // A sampled row must be the first row of the node it shows.
            if (span.first != row || span.count == 0)
                return "row " + std::to_string(row) + " shows " + any_text(plan.block(node)) + ", whose rows start at "
                    + std::to_string(span.first);
            // Rows show only roots, leaves and collapsed parents; an open parent below a root must
            // not have a row of its own.
            if (!plan.is_root(node) && !plan.is_leaf(node) && !plan.collapsed(node))
                return "row " + std::to_string(row) + " shows the open parent " + any_text(plan.block(node));
            return std::nullopt;
        };
        // Sampling takes about 16 rows. For example, 100 rows give a stride of 7, checking rows 0,
        // 7, … 98.
        const std::size_t stride = thoroughness == Thoroughness::every_node ? 1 : rows / 16 + 1;
        for (std::size_t row = 0; row < rows; row += stride) {
            if (auto violation = row_violation(row))
                return violation;
        }
        // The last row is always checked as well, 99 in that example; it may be checked twice.
        if (rows > 0)
            return row_violation(rows - 1);
        return std::nullopt;
    }

} // namespace

// text is the written form even when the check fails, so the caller can keep it.
std::optional<std::string> round_trip_violation(const Plan& plan, std::string& text)
{
    text = plan::plan_text(plan);
    const plan::ReadResult read = plan::read_plan_text(text);
    if (const auto* refusal = std::get_if<std::string>(&read))
        return "the written text does not read back: " + *refusal;
    const Plan& again = std::get<Plan>(read);
    // The bytes are compared before the plans, so a plan that reads back but writes differently is
    // reported as a byte difference.
    if (plan::plan_text(again) != text)
        return "the written text reads back and writes other bytes";
    if (!(again == plan))
        return "the written text reads back as another plan";
    return std::nullopt;
}

// plan is reset first, so it stays empty after any violation or when both readers refuse the text.
std::optional<std::string> reading_violation(std::string_view text, std::optional<Plan>& plan)
{
    plan.reset();
    plan::ReadResult read = plan::read_plan_text(text);
    if (auto violation = read_violation("the file reader", read))
        return violation;
    // The first import uses default options, with no roots given.
    plan::ReadResult imported = plan::import_plan_text(text, {});
    if (auto violation = read_violation("the import", imported))
        return violation;
    // When the file reader gives a plan, the import must also give one that writes the same bytes;
    // the file reader's plan is then the result.
    if (auto* read_plan = std::get_if<Plan>(&read)) {
        const auto* imported_plan = std::get_if<Plan>(&imported);
        if (!imported_plan)
            return "a plan file is refused as an import: " + std::get<std::string>(imported);
        if (plan::plan_text(*imported_plan) != plan::plan_text(*read_plan))
            return "a plan file imports as another plan";
        plan = std::move(*read_plan);
        return std::nullopt;
    }
    // Only when the file reader refused is the import's plan kept. Before that, the text is
    // imported again under that plan's own roots.
    if (auto* imported_plan = std::get_if<Plan>(&imported)) {
        plan::ImportOptions options;
        for (std::size_t place = 0; place < imported_plan->root_count(); ++place)
            options.roots.push_back(imported_plan->block(imported_plan->root(place)));
        const plan::ReadResult rooted = plan::import_plan_text(text, options);
        // A rooted import that gives a plan must write the same bytes as the first import; a
        // refusal passes here and is then judged by read_violation.
        if (const auto* rooted_plan = std::get_if<Plan>(&rooted);
            rooted_plan && plan::plan_text(*rooted_plan) != plan::plan_text(*imported_plan))
            return "an import under its own roots gives another plan";
        if (auto violation = read_violation("the import under its own roots", rooted))
            return violation;
        plan = std::move(*imported_plan);
    }
    return std::nullopt;
}

std::optional<std::string> structure_violation(const Plan& plan, Thoroughness thoroughness)
{
    std::size_t leaves = 0;
    std::optional<cidr::AnyBlock> previous;
    for (std::size_t place = 0; place < plan.root_count(); ++place) {
        const NodeId root = plan.root(place);
        const cidr::AnyBlock block = plan.block(root);
        // Each root must be a root, at depth 0, and must report its own place in the list.
        if (!plan.is_root(root) || plan.root_place(root) != place || plan.depth(root) != 0)
            return "the root " + any_text(block) + " does not know its place";
        // Comparing neighbours is enough: with starts ascending, a block that holds a later root
        // also holds every root that starts between them.
        if (previous && (start_of(*previous) >= start_of(block) || overlap(*previous, block)))
            return "the root " + any_text(block) + " comes after " + any_text(*previous) + " or overlaps it";
        previous = block;
        // A tree with n leaves has 2n − 1 nodes, so the sampling stride aims at about 16
        // cross-checked nodes per root; for example, 40 leaves give a stride of 6.
        const std::size_t stride = thoroughness == Thoroughness::every_node ? 1 : 2 * plan.leaf_count(root) / 16 + 1;
        const auto violation = std::visit(
            [&](auto typed) {
                // RootCheck is instantiated for the root's family, and its operator() ignores
                // visits of the other family.
                RootCheck<typename decltype(typed)::family> check(plan, root, typed, stride);
                plan.visit(root, check);
                leaves += check.leaves();
                return check.finish();
            },
            block);
        if (violation)
            return violation;
    }
    // The per-root leaf counts must add up to the plan's total.
    if (leaves != plan.leaf_count())
        return "the plan counts " + std::to_string(plan.leaf_count()) + " leaves, its roots " + std::to_string(leaves);
    // Rows are checked only after every tree has passed.
    return rows_violation(plan, thoroughness);
}

// start_ is kept as a copy so that finish can compare the fully undone document with it.
DocumentWatch::DocumentWatch(Plan start)
    : start_ { start }
    , document_ { std::move(start) }
{
}

std::optional<std::string> DocumentWatch::begin()
{
    // The written text of the starting plan becomes both start_text_ and the first history state,
    // hashes_[0].
    if (auto violation = round_trip_violation(start_, start_text_))
        return "the starting plan: " + *violation;
    text_ = start_text_;
    hashes_ = { hash_of(text_) };
    if (auto violation = structure_violation(start_, Thoroughness::every_node))
        return "the starting plan: " + *violation;
    return std::nullopt;
}

// The step is dispatched by kind. A failing MarkSaved or toggle returns at once; every other step,
// including a skipped one, ends with after_step.
std::optional<std::string> DocumentWatch::take(const Step& step)
{
    std::optional<std::string> violation;
    if (const auto* edit = std::get_if<plan::Edit>(&step)) {
        violation = apply(*edit);
    } else if (const auto* undo_step = std::get_if<Undo>(&step)) {
        violation = undo(undo_step->count);
    } else if (const auto* redo_step = std::get_if<Redo>(&step)) {
        violation = redo(redo_step->count);
    } else if (std::holds_alternative<MarkSaved>(step)) {
        document_.mark_saved();
        // saved_ records the history position of the saved plan, as the number of applied edits.
        saved_ = document_.undo_count();
        if (document_.modified())
            return "the plan is modified right after it was saved"s;
    } else if (const auto* toggle = std::get_if<ToggleCollapse>(&step)) {
        // A toggle of a block that is not in the plan does nothing.
        if (const auto node = document_.plan().find(toggle->block)) {
            // Toggling an open parent must collapse it; a toggle on a leaf or on a collapsed
            // parent must leave it uncollapsed.
            const bool open_parent = !document_.plan().is_leaf(*node) && !document_.plan().collapsed(*node);
            document_.set_collapsed(*node, !document_.plan().collapsed(*node));
            if (document_.plan().collapsed(*node) != open_parent)
                return "collapsing or expanding " + any_text(toggle->block) + " did not";
            // Collapsing must not change the plan's written text.
            if (plan::plan_text(document_.plan()) != text_)
                return "collapsing or expanding changed the plan as written"s;
        }
    }
    if (violation)
        return violation;
    return after_step();
}

std::optional<std::string> DocumentWatch::apply(const plan::Edit& edit)
{
    // The history counts are taken before applying, so that both outcomes can be judged against
    // them.
    const std::size_t applied = document_.undo_count();
    const std::size_t redoable = document_.redo_count();
    const plan::Outcome outcome = document_.apply(edit);
    std::string text = plan::plan_text(document_.plan());
    if (const auto* refusal = std::get_if<plan::Refusal>(&outcome)) {
        if (auto violation = refusal_violation("an edit", refusal->reason))
            return violation;
        if (text != text_)
            return "a refused edit changed the plan as written: " + refusal->reason;
        if (document_.undo_count() != applied || document_.redo_count() != redoable)
            return "a refused edit changed the history"s;
        return std::nullopt;
    }
    // An applied edit adds exactly one edit to undo and clears any redo.
    if (document_.undo_count() != applied + 1 || document_.redo_count() != 0)
        return "an applied edit left " + std::to_string(document_.undo_count()) + " edits to undo and "
            + std::to_string(document_.redo_count()) + " to redo, after " + std::to_string(applied);
    if (auto violation = change_violation(document_.plan(), std::get<plan::Change>(outcome)))
        return violation;
    // Drops the hashes of the discarded redo tail, then appends the new state. For example, with 3
    // edits applied and 2 undone, applied is 1: the hashes shrink from 4 to 2, then grow to 3.
    hashes_.resize(applied + 1);
    hashes_.push_back(hash_of(text));
    // The saved plan is gone once an edit replaces the edits that led to it.
    if (saved_ && *saved_ > applied)
        saved_.reset();
    text_ = std::move(text);
    return std::nullopt;
}

std::optional<std::string> DocumentWatch::undo(int count)
{
    // A count larger than the history stops quietly once nothing is left to undo.
    for (int i = 0; i < count; ++i) {
        const std::size_t applied = document_.undo_count();
        const std::optional<plan::Change> change = document_.undo();
        if (!change) {
            if (applied != 0)
                return "undo did nothing with " + std::to_string(applied) + " edits to undo";
            return std::nullopt;
        }
        // Each undo must remove exactly one edit, and its text must hash as the state one edit
        // earlier.
        if (document_.undo_count() != applied - 1)
            return "undo left " + std::to_string(document_.undo_count()) + " edits to undo, after "
                + std::to_string(applied);
        text_ = plan::plan_text(document_.plan());
        if (hash_of(text_) != hashes_[applied - 1])
            return "undo does not give the plan as it was before the edit"s;
        if (auto violation = change_violation(document_.plan(), *change))
            return "after an undo: " + *violation;
        // Structure is sampled after each single undo, not only after the whole step.
        if (auto violation = structure_violation(document_.plan(), Thoroughness::sample))
            return "after an undo: " + *violation;
    }
    return std::nullopt;
}

std::optional<std::string> DocumentWatch::redo(int count)
{
    for (int i = 0; i < count; ++i) {
        const std::size_t applied = document_.undo_count();
        const std::optional<plan::Change> change = document_.redo();
        if (!change) {
            // Redo may do nothing only when no hashes lie beyond the current position.
            if (applied + 1 != hashes_.size())
                return "redo did nothing with " + std::to_string(hashes_.size() - 1 - applied) + " edits to redo";
            return std::nullopt;
        }
        // Besides the count, this keeps hashes_[applied + 1] in range for the next comparison.
        if (document_.undo_count() != applied + 1 || applied + 1 >= hashes_.size())
            return "redo left " + std::to_string(document_.undo_count()) + " edits to undo, after "
                + std::to_string(applied);
        text_ = plan::plan_text(document_.plan());
        if (hash_of(text_) != hashes_[applied + 1])
            return "redo does not give the plan as the edit left it"s;
        if (auto violation = change_violation(document_.plan(), *change))
            return "after a redo: " + *violation;
        if (auto violation = structure_violation(document_.plan(), Thoroughness::sample))
            return "after a redo: " + *violation;
    }
    return std::nullopt;
}

std::optional<std::string> DocumentWatch::after_step()
{
    const Plan& plan = document_.plan();
    if (auto violation = structure_violation(plan, Thoroughness::sample))
        return violation;
    // The document must report itself unmodified exactly at the saved position, and the text there
    // must hash as it did when saved.
    const bool at_saved = saved_ && *saved_ == document_.undo_count();
    if (document_.modified() == at_saved)
        return at_saved ? "the plan is modified though it is the saved one"s
                        : "the plan is unmodified though it is not the saved one"s;
    if (at_saved && hash_of(text_) != hashes_[*saved_])
        return "the saved plan writes other bytes"s;
    return std::nullopt;
}

std::optional<std::string> DocumentWatch::finish()
{
    std::string end_text;
    // end_text must equal the text tracked through the steps.
    if (auto violation = round_trip_violation(document_.plan(), end_text))
        return "the end plan: " + *violation;
    if (end_text != text_)
        return "the end plan writes other bytes twice"s;
    if (auto violation = structure_violation(document_.plan(), Thoroughness::every_node))
        return "the end plan: " + *violation;
    const std::size_t applied = document_.undo_count();
    // Undoes every applied edit; each undo is checked against the recorded hashes.
    if (auto violation = undo(static_cast<int>(applied)))
        return violation;
    // After every edit is undone, nothing may be left to undo, and the text and plan must match
    // the start.
    if (document_.can_undo() || text_ != start_text_)
        return "undoing every edit does not give the starting plan's bytes"s;
    if (!(document_.plan() == start_))
        return "undoing every edit does not give the starting plan"s;
    // Redoing the same number of edits must return to the end plan's bytes.
    if (auto violation = redo(static_cast<int>(applied)))
        return violation;
    if (document_.undo_count() != applied || text_ != end_text)
        return "redoing every edit does not give the end plan's bytes"s;
    // And past the end plan, the edits that were undone before it.
    if (auto violation = redo(static_cast<int>(document_.redo_count())))
        return violation;
    // The final state, past every redo, gets a full check of every node.
    return structure_violation(document_.plan(), Thoroughness::every_node);
}

} // namespace kestrin::fuzz

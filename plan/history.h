// A plan with its undo and redo: a Document owns both, so that no edit can reach the plan without its
// record, which an undo relies on to find the plan as the edit left it. Unlimited while memory lasts; each
// record costs memory in proportion to what its edit changed (a join keeps the subtree and its labels, a
// divide almost nothing). Redo applies the edit again. A saved point tells a window whether the plan is
// modified since it was saved. Collapse passes through: it is view state, not an edit.
#pragma once

#include "plan/edit.h"
#include "plan/edit_record.h"
#include "plan/plan.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace kestrin::plan {

class Document {
public:
    Document() = default;
    explicit Document(Plan plan);

    [[nodiscard]] const Plan& plan() const { return plan_; }

    // Applies the edit; an applied edit drops whatever could be redone.
    [[nodiscard]] Outcome apply(const Edit& edit);
    // What the undone or redone edit touched; nothing when there is nothing to undo or redo.
    std::optional<Change> undo();
    std::optional<Change> redo();

    [[nodiscard]] bool can_undo() const { return applied_ > 0; }
    [[nodiscard]] bool can_redo() const { return applied_ < steps_.size(); }
    [[nodiscard]] std::size_t undo_count() const { return applied_; }
    [[nodiscard]] std::size_t redo_count() const { return steps_.size() - applied_; }
    // The edits an undo and a redo would take back or apply again, to name them in a menu.
    [[nodiscard]] const Edit* next_undo() const;
    [[nodiscard]] const Edit* next_redo() const;

    // The plan as it is now is the saved one; undoing or redoing back to it makes it unmodified again.
    void mark_saved() { saved_ = applied_; }
    [[nodiscard]] bool modified() const { return saved_ != applied_; }

    void set_collapsed(NodeId node, bool collapsed) { plan_.set_collapsed(node, collapsed); }

    // The bytes the undo and redo records hold.
    [[nodiscard]] std::size_t history_bytes() const;

private:
    struct Step {
        Edit edit;
        std::optional<detail::Record> record; // while it can be undone
    };

    Plan plan_;
    std::vector<Step> steps_; // steps_[0, applied_) can be undone, the rest redone
    std::size_t applied_ { 0 };
    std::optional<std::size_t> saved_ { 0 }; // none once the saved plan can no longer be reached
};

} // namespace kestrin::plan

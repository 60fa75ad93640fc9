/*
 * Keeps the plan and a list of steps, each holding an edit and, while it can be undone, the record
 * that apply_recorded returned for it. applied_ splits the list into an undoable prefix and a
 * redoable rest. Undo reverts the newest applied step's record and drops it; redo applies that
 * step's edit again to get a fresh record.
 */
#include "plan/history.h"

#include <stdexcept>

namespace kestrin::plan {

Document::Document(Plan plan)
    : plan_ { std::move(plan) }
{
}

Outcome Document::apply(const Edit& edit)
{
    auto result = detail::apply_recorded(plan_, edit);
    if (auto* refusal = std::get_if<Refusal>(&result))
        return std::move(*refusal);
    auto& recorded = std::get<detail::Recorded>(result);
    // A new edit discards every redoable step. A saved point among them can no longer be reached,
    // so it is forgotten: with applied_ 2, four steps and saved_ 3, the list shrinks to two steps,
    // saved_ becomes none, and modified() stays true until the next save.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(applied_), steps_.end());
    if (saved_ && *saved_ > applied_)
        saved_.reset();
    steps_.push_back({ edit, std::move(recorded.record) });
    ++applied_;
    return recorded.change;
}

std::optional<Change> Document::undo()
{
    if (!can_undo())
        return std::nullopt;
    Step& step = steps_[applied_ - 1];
    // revert needs the plan exactly as this edit left it. That holds because every later step has
    // already been undone.
    const Change change = detail::revert(plan_, *step.record);
    // A redoable step keeps only its edit; redo builds a new record.
    step.record.reset();
    --applied_;
    return change;
}

std::optional<Change> Document::redo()
{
    if (!can_redo())
        return std::nullopt;
    Step& step = steps_[applied_];
    auto result = detail::apply_recorded(plan_, step.edit);
    // The plan is as it was when the edit was first applied, so it applies as it did then.
    if (std::holds_alternative<Refusal>(result))
        throw std::logic_error("an edit refused on redo: " + std::get<Refusal>(result).reason);
    auto& recorded = std::get<detail::Recorded>(result);
    step.record = std::move(recorded.record);
    ++applied_;
    return recorded.change;
}

const Edit* Document::next_undo() const
{
    return can_undo() ? &steps_[applied_ - 1].edit : nullptr;
}

const Edit* Document::next_redo() const
{
    return can_redo() ? &steps_[applied_].edit : nullptr;
}

std::size_t Document::history_bytes() const
{
    // The vector's whole capacity is counted, which includes each Record's inline size.
    // record_bytes is then taken less sizeof(Record), so that inline part is not counted twice.
    std::size_t total = steps_.capacity() * sizeof(Step);
    for (const Step& step : steps_) {
        if (step.record)
            total += detail::record_bytes(*step.record) - sizeof(detail::Record);
    }
    return total;
}

} // namespace kestrin::plan

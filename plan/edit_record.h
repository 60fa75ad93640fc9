// What an undo needs of an applied edit: the labels, rule or title it replaced, or the subtree it took away
// (a join's, a removed root's). Used by the edits and history.h only.
#pragma once

#include "cidr/block.h"
#include "plan/edit.h"
#include "plan/labels.h"
#include "plan/plan.h"
#include "plan/reservation.h"
#include "plan/tree.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace kestrin::plan::detail {

// A block's labels as they were.
struct LabelsRecord {
    cidr::AnyBlock block;
    Labels before;
};

// A block's subtree as it was (a leaf's is empty), and its labels where the edit changed them.
struct SubtreeRecord {
    cidr::AnyBlock block;
    Subtree below;
    std::optional<Labels> labels_before;
};

struct AddedRoot {
    cidr::AnyBlock network;
};

struct RemovedRoot {
    cidr::AnyBlock network;
    Labels labels;
    Subtree below;
};

struct ReservationRecord {
    Reservation before { Reservation::standard };
};

struct TitleRecord {
    std::string before;
};

using Record = std::variant<LabelsRecord, SubtreeRecord, AddedRoot, RemovedRoot, ReservationRecord, TitleRecord>;

struct Recorded {
    Change change;
    Record record;
};

// apply() with what its undo needs.
[[nodiscard]] std::variant<Recorded, Refusal> apply_recorded(Plan& plan, const Edit& edit);
// Puts the plan back as it was before the recorded edit; the plan must be as the edit left it.
Change revert(Plan& plan, const Record& record);
[[nodiscard]] std::size_t record_bytes(const Record& record);

} // namespace kestrin::plan::detail

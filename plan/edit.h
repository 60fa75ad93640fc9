// Edits as values: one type for each change a user makes to a plan, naming blocks by their CIDR so that a
// test, the fuzzer and the window build them alike, and one function that applies an edit or refuses it
// with a reason (one line of Chinese) and changes nothing. Each applied edit says what it touched, so that a
// window repaints and moves its selection without scanning the plan. Keeps no undo; history.h does.
#pragma once

#include "cidr/block.h"
#include "plan/colour.h"
#include "plan/plan.h"
#include "plan/reservation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrin::plan {

// A leaf into its two halves.
struct Divide {
    cidr::AnyBlock block;
    friend bool operator==(const Divide&, const Divide&) = default;
};

// A leaf into every block of `length`: at most 2^20 new leaves in one step.
struct DivideTo {
    cidr::AnyBlock block;
    int length { 0 };
    friend bool operator==(const DivideTo&, const DivideTo&) = default;
};

inline constexpr int max_divide_levels = 20;

// An IPv6 leaf into every block of the next length that is a multiple of 4.
struct DivideNibble {
    cidr::AnyBlock block;
    friend bool operator==(const DivideNibble&, const DivideNibble&) = default;
};

// A parent, or a root that is one, back into one leaf. Its own labels stay; those below go with the
// subtree into the undo record.
struct Join {
    cidr::AnyBlock block;
    friend bool operator==(const Join&, const Join&) = default;
};

// A need of an allocation: usable hosts under the plan's rule (IPv4 only), or a prefix length.
struct HostCount {
    std::uint64_t hosts { 0 };
    friend bool operator==(const HostCount&, const HostCount&) = default;
};
struct PrefixLength {
    int length { 0 };
    friend bool operator==(const PrefixLength&, const PrefixLength&) = default;
};
struct Need {
    std::string name; // not empty
    std::variant<HostCount, PrefixLength> size;
    friend bool operator==(const Need&, const Need&) = default;
};

// Needs into a free leaf, as --hosts places them: each the smallest block that holds it, largest first
// (equal sizes in the order given), each at the lowest free address; each block becomes a leaf with the
// need's name and the rest free leaves. Refused with how many addresses are missing when they do not fit.
struct Allocate {
    cidr::AnyBlock block;
    std::vector<Need> needs;
    friend bool operator==(const Allocate&, const Allocate&) = default;
};

// The first free leaf, in address order, that holds a block of `length` inside `within`, divided down to
// that block (the new leaf; the rest of the leaf stays free). `within` chooses the roots searched: 0.0.0.0/0
// or ::/0 searches every root of that family in address order, a root or any block inside one searches only
// there. A free leaf larger than `within` gives the first block of `within` itself.
struct FindFree {
    cidr::AnyBlock within;
    int length { 0 };
    friend bool operator==(const FindFree&, const FindFree&) = default;
};

// Labels of any block, leaf, parent or root. An empty name removes the name.
struct SetName {
    cidr::AnyBlock block;
    std::string name;
    friend bool operator==(const SetName&, const SetName&) = default;
};
struct SetNote {
    cidr::AnyBlock block;
    std::string note;
    friend bool operator==(const SetNote&, const SetNote&) = default;
};
struct SetColour {
    cidr::AnyBlock block;
    std::optional<Colour> colour; // none removes the colour
    friend bool operator==(const SetColour&, const SetColour&) = default;
};
// Removes name, note and colour.
struct Clear {
    cidr::AnyBlock block;
    friend bool operator==(const Clear&, const Clear&) = default;
};

// A new root, one free leaf; refused when it overlaps a root, naming that root.
struct AddRoot {
    cidr::AnyBlock network;
    friend bool operator==(const AddRoot&, const AddRoot&) = default;
};
// A root with everything below it.
struct RemoveRoot {
    cidr::AnyBlock network;
    friend bool operator==(const RemoveRoot&, const RemoveRoot&) = default;
};

// Refused when a leaf is smaller than the new rule allows, naming the first such leaf in canonical order.
struct SetReservation {
    Reservation reservation { Reservation::standard };
    friend bool operator==(const SetReservation&, const SetReservation&) = default;
};
struct SetTitle {
    std::string title;
    friend bool operator==(const SetTitle&, const SetTitle&) = default;
};

using Edit = std::variant<Divide, DivideTo, DivideNibble, Join, Allocate, FindFree, SetName, SetNote, SetColour, Clear,
    AddRoot, RemoveRoot, SetReservation, SetTitle>;

// What an applied edit (or its undo or redo) touched.
enum class ChangeKind {
    structure, // the block's subtree was divided, joined or replaced: the rows from the block's on move
    labels, // only the block's labels (and so the free flags of the leaves below it)
    roots, // a root was added or removed
    reservation, // every row's usable columns
    title,
};

struct Change {
    ChangeKind kind { ChangeKind::title };
    std::optional<cidr::AnyBlock>
        block; // the block divided, joined, allocated into, labelled, the root added or removed
    std::optional<cidr::AnyBlock> focus; // where a window moves its selection: the first new leaf, the block
                                         // found, the first block allocated, the joined block; none when it is gone
    friend bool operator==(const Change&, const Change&) = default;
};

struct Refusal {
    std::string reason; // one line of Chinese
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

using Outcome = std::variant<Change, Refusal>;

// Applies the edit, or refuses it and leaves the plan as it was.
[[nodiscard]] Outcome apply(Plan& plan, const Edit& edit);

// The edit in a few words, for an undo menu: "划分 10.0.0.0/24", "命名 10.0.0.0/24", ….
[[nodiscard]] std::string edit_title(const Edit& edit);

} // namespace kestrin::plan

// Turns fuzzer bytes into a plan's text and the steps a user takes on a plan: edits (plan/edit.h), undo,
// redo, marking the plan saved and collapsing rows. Steps name blocks through the plan as it is when they
// are read, so that most of them land on its nodes. Bounds what it makes: the steps of one input, the leaves
// a step may add, the length of a text. Checks nothing; plan_invariants.h judges the plan after each step.
#pragma once

#include "cidr/block.h"
#include "plan/edit.h"
#include "plan/outline.h"
#include "plan/plan.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kestrin::fuzz {

// The most steps read from one input (an undo or a redo of many edits counts each), and the leaves past which
// no step adds more: each step then costs the checks at most a few thousand nodes, and time and memory stay
// flat however long the input.
inline constexpr std::size_t most_steps = 512;
inline constexpr std::size_t leaf_bound = 256;
// The most bytes of repeated pieces in the texts of one input, so that the labels a plan writes stay small:
// room for four notes at their limit of four-byte characters.
inline constexpr std::size_t most_repeated_bytes = std::size_t { 1 } << 16;

// Everything before the first two NUL bytes is the text that the file reader and the imports read; the
// steps follow them. Without the two NUL bytes the whole input is text and there are no steps.
struct PlanInput {
    std::string_view text;
    std::span<const std::uint8_t> steps;
    bool has_steps { false };
};

[[nodiscard]] PlanInput split_plan_input(std::span<const std::uint8_t> bytes);

struct Undo {
    int count { 1 };
    friend bool operator==(const Undo&, const Undo&) = default;
};
struct Redo {
    int count { 1 };
    friend bool operator==(const Redo&, const Redo&) = default;
};
struct MarkSaved {
    friend bool operator==(const MarkSaved&, const MarkSaved&) = default;
};
// Collapses the block's rows, or shows them again: view state, which no edit records.
struct ToggleCollapse {
    cidr::AnyBlock block;
    friend bool operator==(const ToggleCollapse&, const ToggleCollapse&) = default;
};
// An edit that would take the plan past leaf_bound, left out.
struct Skip {
    friend bool operator==(const Skip&, const Skip&) = default;
};

using Step = std::variant<plan::Edit, Undo, Redo, MarkSaved, ToggleCollapse, Skip>;

// Reads the steps' bytes front to back. A step is a letter and what it needs; a byte that is no letter of
// the list stands for the letter at its value modulo the list's length:
//   d divide, t divide_to, n divide_nibble, j join, a allocate, f find_free, N set_name, o set_note,
//   c set_colour, x clear, r add_root, R remove_root, v set_reservation, T set_title,
//   u undo, U undo up to 255, y redo, Y redo up to 255, s mark saved, z collapse or expand.
// Most edits name a node: two bytes pick a row of the window's view and how many parents up from it.
// fuzz/README.md lists every step's bytes.
class StepReader {
public:
    explicit StepReader(std::span<const std::uint8_t> bytes)
        : bytes_ { bytes }
    {
    }

    // The plan to start from when the text is none: a rule, a title and up to three roots, each one free
    // leaf. The roots may overlap, which Plan::build refuses.
    [[nodiscard]] plan::PlanOutline starting_outline();

    // The next step, read against the plan as it is now; nothing once the bytes or most_steps run out.
    [[nodiscard]] std::optional<Step> next(const plan::Plan& plan);

private:
    [[nodiscard]] bool at_end() const { return place_ >= bytes_.size(); }
    // The next byte, 0 once the input has run out.
    std::uint8_t byte();
    [[nodiscard]] cidr::AnyBlock any_block();
    [[nodiscard]] cidr::AnyBlock target(const plan::Plan& plan);
    [[nodiscard]] std::string text();
    [[nodiscard]] std::optional<plan::Colour> colour();
    [[nodiscard]] plan::Need need(int length);
    [[nodiscard]] int repeats();
    [[nodiscard]] Step bounded(const plan::Plan& plan, plan::Edit edit) const;

    std::span<const std::uint8_t> bytes_;
    std::size_t place_ { 0 };
    std::size_t steps_ { 0 };
    std::size_t repeated_bytes_left_ { most_repeated_bytes };
};

// The plan the steps start from: the text's plan, if it has at most leaf_bound leaves; else the reader's
// starting outline, or a plan without roots under its rule when Plan::build refuses the outline.
[[nodiscard]] plan::Plan starting_plan(std::optional<plan::Plan> read, StepReader& reader);

// The step in one line, blocks by their CIDR, texts escaped and cut short: for reports of a finding.
[[nodiscard]] std::string step_text(const Step& step);

} // namespace kestrin::fuzz

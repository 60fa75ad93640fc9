// The properties the plan fuzzer holds: of a text read as a plan file and as an import, of a plan's tree and
// rows, and of a document through a sequence of steps (an applied edit, a refused one, undo and redo, the
// saved point). Each check gives the first property broken, in a line of English for the fuzzer's report.
// Makes no steps; plan_steps.h reads them from the fuzzer's bytes.
#pragma once

#include "fuzz/plan_steps.h"
#include "plan/edit.h"
#include "plan/history.h"
#include "plan/plan.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::fuzz {

// The file reader and the imports on the text: each gives a refusal of one line of valid UTF-8 or a plan
// whose written text reads back as the same plan and the same bytes; a text that reads as a plan file
// imports as the same plan; a plan imported again under its own roots is refused or the same. `plan` is the
// plan read (the file reader's, else the import's), or none.
[[nodiscard]] std::optional<std::string> reading_violation(std::string_view text, std::optional<plan::Plan>& plan);

// Writing, reading and writing again gives the same bytes and the same plan. `text` is what was written.
[[nodiscard]] std::optional<std::string> round_trip_violation(const plan::Plan& plan, std::string& text);

enum class Thoroughness {
    sample, // a few nodes and rows of each root: the check after every step
    every_node,
};

// The leaves of every root tile it in address order, no block is smaller than the rule allows, the roots
// come in canonical order without overlap, kinds, depths, leaf counts and free flags agree with the tree,
// each root's summary agrees with its free leaves, and nodes are found again by their blocks and rows by
// their nodes.
[[nodiscard]] std::optional<std::string> structure_violation(const plan::Plan& plan, Thoroughness thoroughness);

// A document through the steps, with what each state of its history wrote. After every step: the
// structure holds; a refused edit changes neither the plan (in bytes as written) nor the history; an undo
// gives the bytes from before the edit, a redo the bytes from after it; what a change names (the block
// touched, and the focus inside it) is in the plan; an unmodified plan is the saved one.
class DocumentWatch {
public:
    explicit DocumentWatch(plan::Plan start);

    [[nodiscard]] const plan::Plan& plan() const { return document_.plan(); }

    // The starting plan's round trip and structure.
    [[nodiscard]] std::optional<std::string> begin();
    [[nodiscard]] std::optional<std::string> take(const Step& step);
    // The end plan's round trip; undoing every edit gives the starting plan and redoing them the end plan,
    // in bytes as written, and the edits undone before the end redo as they were; every node checked.
    [[nodiscard]] std::optional<std::string> finish();

private:
    [[nodiscard]] std::optional<std::string> apply(const plan::Edit& edit);
    [[nodiscard]] std::optional<std::string> undo(int count);
    [[nodiscard]] std::optional<std::string> redo(int count);
    [[nodiscard]] std::optional<std::string> after_step();

    plan::Plan start_;
    plan::Document document_;
    std::string start_text_;
    std::string text_; // the plan's text now
    std::vector<std::size_t> hashes_; // hashes_[n]: the hash of the text after n applied edits
    std::optional<std::size_t> saved_ { 0 }; // the applied edits of the saved plan while it can be reached
};

} // namespace kestrin::fuzz

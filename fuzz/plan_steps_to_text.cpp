// Prints what a plan fuzzer input (a saved finding, or a seed) does: what the file reader and the import make
// of its text, the plan the steps start from, and each step with its outcome, so that a finding can be read
// and turned into a unit test without the fuzzer. Checks nothing.
#include "fuzz/plan_invariants.h"
#include "fuzz/plan_steps.h"
#include "plan/import.h"
#include "plan/plan_file.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

using namespace kestrin;

// Both readers answer with either a refusal string or a plan, so a line shows the reason or, for a
// plan, only its leaf count; the plan itself is printed later only if it becomes the starting
// plan.
void print_read(const char* who, const plan::ReadResult& read)
{
    if (const auto* refusal = std::get_if<std::string>(&read))
        std::cout << who << ": refused: " << *refusal << '\n';
    else
        std::cout << who << ": a plan of " << std::get<plan::Plan>(read).leaf_count() << " leaves\n";
}

// Applies a step as the fuzzer does and prints what an edit did. Undo, redo, mark-saved and
// collapse steps print nothing of their own, so their effect shows in the steps that follow and in
// the closing plan.
void print_outcome(plan::Document& document, const fuzz::Step& step)
{
    if (const auto* edit = std::get_if<plan::Edit>(&step)) {
        const plan::Outcome outcome = document.apply(*edit);
        if (const auto* refusal = std::get_if<plan::Refusal>(&outcome))
            std::cout << "  refused: " << refusal->reason << '\n';
        else
            std::cout << "  applied: " << document.plan().leaf_count() << " leaves\n";
    } else if (const auto* undo = std::get_if<fuzz::Undo>(&step)) {
        // Stops at the first undo that returns false, so an Undo of 255 on a history of 3 edits
        // undoes 3 and goes on quietly; the redo loop below works the same way.
        for (int i = 0; i < undo->count && document.undo(); ++i) { }
    } else if (const auto* redo = std::get_if<fuzz::Redo>(&step)) {
        for (int i = 0; i < redo->count && document.redo(); ++i) { }
    } else if (std::holds_alternative<fuzz::MarkSaved>(step)) {
        document.mark_saved();
    } else if (const auto* toggle = std::get_if<fuzz::ToggleCollapse>(&step)) {
        // A block that names no node of the present plan is passed over. The toggle reads the
        // node's current state, so toggling one block twice returns it to how it was.
        if (const auto node = document.plan().find(toggle->block))
            document.set_collapsed(*node, !document.plan().collapsed(*node));
    }
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plan_steps_to_text INPUT_FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "plan_steps_to_text: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    const fuzz::PlanInput input = fuzz::split_plan_input(bytes);
    print_read("file reader", plan::read_plan_text(input.text));
    print_read("import", plan::import_plan_text(input.text, {}));
    // An input without the two NUL bytes is only text, so the two reads above are all it has.
    if (!input.has_steps)
        return 0;
    std::optional<plan::Plan> read;
    // `read` starts empty and holds the text's plan afterwards when there is one. `starting_plan`
    // takes it, or falls back on the reader's starting outline, which is why the reader is built
    // first.
    if (const auto violation = fuzz::reading_violation(input.text, read))
        std::cout << "property broken in reading: " << *violation << '\n';
    fuzz::StepReader reader(input.steps);
    plan::Document document(fuzz::starting_plan(std::move(read), reader));
    std::cout << "start:\n" << plan::plan_text(document.plan());
    // `next` reads each step against the plan as it stands, so each step must be applied before
    // the following one is read, or the blocks printed would differ from the ones the fuzzer
    // chose.
    for (std::size_t number = 1; auto step = reader.next(document.plan()); ++number) {
        std::cout << "step " << number << ": " << fuzz::step_text(*step) << '\n';
        print_outcome(document, *step);
    }
    std::cout << "end, with " << document.undo_count() << " edits to undo and " << document.redo_count()
              << " to redo:\n"
              << plan::plan_text(document.plan());
    return 0;
}

// Reads the input's text as a plan file and as an import, then takes the steps that follow it on a document of
// the plan read (or of a few roots) and stops at the first property broken. Crashes, undefined behaviour and
// leaks are the sanitizers' to report.
//
// Input: the text, two NUL bytes, then the steps (plan_steps.h). A readable seed is a plan file, "\0\0" and
// "d\x00\x00" (divide the block of the first row).
#include "fuzz/plan_invariants.h"
#include "fuzz/plan_steps.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace kestrin;

[[noreturn]] void report(const std::string& violation, const std::vector<fuzz::Step>& steps)
{
    std::fprintf(stderr, "plan property broken: %s\n", violation.c_str());
    for (std::size_t i = 0; i < steps.size(); ++i)
        std::fprintf(stderr, "step %zu: %s\n", i + 1, fuzz::step_text(steps[i]).c_str());
    std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::PlanInput input = fuzz::split_plan_input({ data, size });
    std::optional<plan::Plan> read;
    std::vector<fuzz::Step> steps;
    if (auto violation = fuzz::reading_violation(input.text, read))
        report(*violation, steps);
    if (!input.has_steps)
        return 0;

    fuzz::StepReader reader(input.steps);
    fuzz::DocumentWatch watch(fuzz::starting_plan(std::move(read), reader));
    if (auto violation = watch.begin())
        report(*violation, steps);
    while (auto step = reader.next(watch.plan())) {
        steps.push_back(std::move(*step));
        if (auto violation = watch.take(steps.back()))
            report(*violation, steps);
    }
    if (auto violation = watch.finish())
        report("at the end: " + *violation, steps);
    return 0;
}

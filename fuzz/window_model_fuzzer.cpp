// Drives a fresh window model with the user's actions decoded from the input and stops at the first
// property the window breaks. Crashes, undefined behaviour and leaks are the sanitizers' to report.
#include "fuzz/window_events.h"
#include "fuzz/window_invariants.h"

#include "window/layout.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using namespace kestrin;

// `failed` is nothing when the window is wrong right after start-up.
[[noreturn]] void report(
    const std::string& violation, const std::vector<UserAction>& actions, std::optional<std::size_t> failed)
{
    std::fprintf(stderr, "window property broken: %s\n", violation.c_str());
    if (failed) {
        std::fprintf(stderr, "after action %zu of %zu: %.200s\n", *failed + 1, actions.size(),
            fuzz::script_line(actions[*failed]).c_str());
    } else {
        std::fprintf(stderr, "right after start-up\n");
    }
    std::fprintf(stderr, "window_events_to_script turns the saved input into a kestrin-drive script\n");
    std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<UserAction> actions = fuzz::decode_actions({ data, size });

    WindowModel model;
    fuzz::WindowWatch watch;
    model.set_observer(&watch);
    watch.begin_action(model, std::nullopt);
    model.start();
    watch.end_action(model);
    if (auto violation = watch.first_violation(model))
        report(*violation, actions, std::nullopt);

    for (std::size_t i = 0; i < actions.size(); ++i) {
        const auto focus = model.focus();
        const bool edits_focused_box
            = fuzz::edits_text(actions[i]) && focus && kind_of(*focus) == ControlKind::text_box;
        watch.begin_action(model, edits_focused_box ? focus : std::nullopt);
        perform(model, actions[i]);
        watch.end_action(model);
        if (auto violation = watch.first_violation(model))
            report(*violation, actions, i);
    }
    return 0;
}

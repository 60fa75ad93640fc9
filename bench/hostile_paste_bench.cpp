// One hostile paste into the first octet box of a window that shows an address, from the paste to the
// last recalculation it causes: the window must stay responsive, so every row must take well under
// 100 ms. The first box is the slowest, since its change also classifies the address and may move the
// scroll bar. Building and destroying the window is not timed.
#include "bench/answer_check.h"
#include "tests/support/hostile_pastes.h"
#include "tests/support/started_window.h"
#include "text/utf8.h"
#include "window/text_editing.h"
#include "window/window_model.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace kestrin;
using kestrin::bench::check;
using namespace kestrin::testing;

namespace {

// A window showing the table's address and mask length with the whole text of the first box selected, as
// Ctrl+A leaves it.
std::unique_ptr<StartedWindow> window_ready_for_paste()
{
    auto model = std::make_unique<StartedWindow>();
    type_text(*model, hostile_paste_address);
    drag_scroll_bar(*model, hostile_paste_mask_length);
    click_into(*model, sub_address(0));
    model->set_selection(sub_address(0), 0, utf8::character_count(model->text(sub_address(0))));
    return model;
}

void BM_hostile_paste(benchmark::State& state)
{
    const HostilePaste& hostile = hostile_pastes()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(hostile.name);
    {
        const auto model = window_ready_for_paste();
        const std::uint64_t before = model->recalculation_count();
        paste(*model, hostile.text);
        check(model->recalculation_count() > before, "the paste did not recalculate the window");
        check(utf8::is_valid(model->text(sub_address(0))), "the pasted box holds invalid UTF-8");
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto model = window_ready_for_paste();
        state.ResumeTiming();
        paste(*model, hostile.text);
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_hostile_paste)
    ->DenseRange(0, static_cast<int>(hostile_pastes().size()) - 1)
    ->Unit(benchmark::kMicrosecond);

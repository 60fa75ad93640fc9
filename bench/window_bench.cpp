// The window model's hot paths: one recalculation with a full address, and one keystroke into the first
// octet box that changes the class (key filter, change, cap and three recalculations). Each runs with no
// observer and with one that counts writes, as a binding would see them.
#include "bench/answer_check.h"
#include "tests/support/started_window.h"
#include "window/text_editing.h"
#include "window/window_model.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

using namespace kestrin;
using kestrin::bench::check;
using kestrin::testing::StartedWindow;

namespace {

class WriteCounter : public WindowObserver {
public:
    void cell_written(ControlId) override { ++writes; }
    std::uint64_t writes { 0 };
};

void BM_recalculation(benchmark::State& state)
{
    WindowModel model;
    WriteCounter counter;
    if (state.range(0) != 0)
        model.set_observer(&counter);
    model.start();
    type_text(model, "192.168.1.77");
    drag_scroll_bar(model, 26);
    check(model.text(ControlId::txt_hosts) == " 192. 168. 1. 65 到  192. 168. 1. 126", "unexpected host range");
    for (auto _ : state)
        model.scr_mask_bits_Change();
    state.counters["writes/run"]
        = benchmark::Counter(static_cast<double>(counter.writes), benchmark::Counter::kAvgIterations);
}

// Models wait with "25" in the first box; the timed keystroke "6" is capped to 255, which changes the class
// from A to the 224-and-up row and moves the scroll bar: three recalculations.
void BM_class_changing_keystroke(benchmark::State& state)
{
    constexpr std::size_t batch = 512;
    std::vector<std::unique_ptr<StartedWindow>> models;
    WriteCounter counter;
    const auto prepare = [&] {
        models.clear();
        for (std::size_t i = 0; i < batch; ++i) {
            auto model = std::make_unique<StartedWindow>();
            type_text(*model, "25");
            if (state.range(0) != 0)
                model->set_observer(&counter);
            models.push_back(std::move(model));
        }
    };
    prepare();
    {
        const std::uint64_t before = models.back()->recalculation_count();
        press_key(*models.back(), '6');
        check(models.back()->recalculation_count() - before == 3, "expected three recalculations");
        check(models.back()->class_number() == 3 && models.back()->scroll_value() == 24, "expected class change");
        counter.writes = 0;
    }
    prepare();
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == batch) {
            state.PauseTiming();
            prepare();
            next = 0;
            state.ResumeTiming();
        }
        press_key(*models[next++], '6');
    }
    state.counters["writes/key"]
        = benchmark::Counter(static_cast<double>(counter.writes), benchmark::Counter::kAvgIterations);
}

}

BENCHMARK(BM_recalculation)->ArgName("observer")->Arg(0)->Arg(1);
BENCHMARK(BM_class_changing_keystroke)->ArgName("observer")->Arg(0)->Arg(1);

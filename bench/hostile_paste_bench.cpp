// One hostile paste into the first octet box of a window that shows an address, from the paste to the
// last recalculation it causes: the window must stay responsive, so every row must take well under
// 100 ms. The first box is the slowest, since its change also classifies the address and may move the
// scroll bar. Building and destroying the window is not timed.
#include "address/utf8.h"
#include "window/text_editing.h"
#include "window/window_model.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace kestrin;

namespace {

struct HostilePaste {
    std::string_view name;
    std::string text;
};

std::string repeated(std::string_view piece, std::size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

std::vector<HostilePaste> make_hostile_pastes()
{
    const std::size_t megabyte = std::size_t { 1 } << 20;
    return {
        { "empty", "" },
        { "10000_nines", std::string(10'000, '9') },
        { "10000_zeros", std::string(10'000, '0') },
        { "minus_1", "-1" },
        { "minus_32768.5", "-32768.5" },
        { "minus_32769", "-32769" },
        { "1e400", "1e400" },
        { "minus_1e400", "-1e400" },
        { "nan", "nan" },
        { "inf", "inf" },
        { "0x1F", "0x1F" },
        { "blanks_around_12", " 12 " },
        { "12abc", "12abc" },
        { "full_width_12", "１２" },
        { "chinese", "子网掩码" },
        { "emoji", "\xF0\x9F\x99\x82" },
        { "nul_byte",
            std::string("12\0"
                        "34",
                5) },
        { "line_break", "200\n100" },
        { "invalid_utf8_megabyte", std::string(megabyte, '\xFF') },
        { "megabyte_after_172", "172" + std::string(megabyte, 'x') },
        { "megabyte_of_chinese", repeated("子", megabyte / 3) },
        { "megabyte_of_digits", std::string(megabyte, '1') },
        { "address_then_megabyte_of_blanks", "192.168.1.77" + std::string(megabyte, ' ') + "x" },
        { "whole_address_in_a_megabyte_of_blanks",
            std::string(megabyte / 2, ' ') + "192.168.1.77/26" + std::string(megabyte / 2, '\t') },
    };
}

const std::vector<HostilePaste>& hostile_pastes()
{
    static const std::vector<HostilePaste> pastes = make_hostile_pastes();
    return pastes;
}

void require(bool condition, std::string_view what)
{
    if (!condition) {
        std::cerr << what << '\n';
        std::abort();
    }
}

// A window showing 10.20.30.40/26 with the whole text of the first box selected, as Ctrl+A leaves it.
std::unique_ptr<WindowModel> window_ready_for_paste()
{
    auto model = std::make_unique<WindowModel>();
    model->start();
    for (const char key : std::string_view("10.20.30.40"))
        press_key(*model, key);
    drag_scroll_bar(*model, 26);
    click_into(*model, sub_address(0));
    model->set_selection(sub_address(0), 0, utf8::character_count(model->text(sub_address(0))));
    return model;
}

void BM_hostile_paste(benchmark::State& state)
{
    const HostilePaste& hostile = hostile_pastes()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(hostile.name));
    {
        const auto model = window_ready_for_paste();
        const std::uint64_t before = model->recalculation_count();
        paste(*model, hostile.text);
        require(model->recalculation_count() > before, "the paste did not recalculate the window");
        require(utf8::is_valid(model->text(sub_address(0))), "the pasted box holds invalid UTF-8");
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

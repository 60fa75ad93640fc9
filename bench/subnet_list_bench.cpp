// The subnet list window (offscreen unless QT_QPA_PLATFORM names another platform): opening it until its
// first frame is drawn, at 4 rows and at the 4,194,304 rows of class A at /30, with the growth of the
// resident memory, and Qt's own QTableView opening the same rows for comparison; updating it after a keystroke that
// moves the current row, and after a mask length that changes every row; and a keystroke in the main window with the
// list closed and open, the list's update left out (it runs on the next turn of the event loop) and then counted in.
#include "app/subnet_list_window.h"
#include "app/subnet_table_model.h"
#include "app/window_binding.h"
#include "bench/answer_check.h"
#include "bench/qt_benchmarks.h"
#include "window/text_editing.h"
#include "window/whole_address.h"
#include "window/window_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

using namespace kestrin;
using kestrin::bench::check;

namespace {

long resident_kilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// A started window showing the address, as the program shows it.
struct ShownWindow {
    WindowModel model;
    WindowBinding binding { model };

    explicit ShownWindow(std::string_view address)
    {
        model.start();
        const auto whole = read_whole_address(address);
        check(whole.has_value(), "not a whole address");
        enter_whole_address(model, sub_address(0), *whole);
        binding.show();
        QCoreApplication::processEvents();
    }

    SubnetListWindow& open_list()
    {
        binding.open_subnet_list();
        SubnetListWindow& list = *binding.subnet_list();
        list.repaint();
        QCoreApplication::processEvents();
        return list;
    }

    // The next turn of the event loop, which updates the list, and the one after, in which Qt draws what the
    // update changed.
    void update_list()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

// A click into the last octet box, then the caret after its digits, so that a digit goes after them and
// Backspace takes it back.
QLineEdit& last_octet_at_end(ShownWindow& window)
{
    click_into(window.model, sub_address(3));
    auto& box = *qobject_cast<QLineEdit*>(window.binding.widget(sub_address(3)));
    box.end(false);
    return box;
}

// Argument: the mask length of 10.1.2.3, 10 (4 rows) or 30 (4,194,304 rows).
void BM_open_list(benchmark::State& state)
{
    const std::string address = "10.1.2.3/" + std::to_string(state.range(0));
    {
        // Once outside the timing: the memory of the first opening in this run, and what scrolling to the
        // last row adds to it.
        ShownWindow window(address);
        const long before = resident_kilobytes();
        check(before > 0, "no resident memory figure");
        SubnetListWindow& list = window.open_list();
        const long opened = resident_kilobytes();
        check(list.table().model()->rowCount() == (state.range(0) == 30 ? 4'194'304 : 4), "unexpected rows");
        check(list.table().currentIndex().row() == (state.range(0) == 30 ? 16'512 : 0), "unexpected row");
        for (const Qt::Key key : { Qt::Key_End, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_PageDown })
            QTest::keyClick(&list.table(), key);
        list.repaint();
        state.counters["first_open_rss_kB"] = static_cast<double>(opened - before);
        state.counters["scrolled_rss_kB"] = static_cast<double>(resident_kilobytes() - opened);
    }
    long growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<ShownWindow>(address);
        const long before = resident_kilobytes();
        state.ResumeTiming();
        benchmark::DoNotOptimize(&window->open_list());
        state.PauseTiming();
        growth += resident_kilobytes() - before;
        window.reset();
        state.ResumeTiming();
    }
    state.counters["rss_kB"] = benchmark::Counter(static_cast<double>(growth), benchmark::Counter::kAvgIterations);
}

// The same 4,194,304 rows in Qt's own QTableView, with uniform fixed row heights: its vertical header keeps
// every row, which RowTableView exists to avoid. Shown and drawn once, in a fresh view each time.
void BM_open_stock_table_view(benchmark::State& state)
{
    const SubnetList list(0x0A010203, 30, 1);
    long growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SubnetTableModel model(list, nullptr);
        auto view = std::make_unique<QTableView>();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->hide();
        view->resize(500, 350);
        const long before = resident_kilobytes();
        state.ResumeTiming();
        view->setModel(&model);
        view->show();
        view->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        check(view->model()->rowCount() == 4'194'304, "unexpected rows");
        growth += resident_kilobytes() - before;
        view.reset();
        state.ResumeTiming();
    }
    state.counters["rss_kB"] = benchmark::Counter(static_cast<double>(growth), benchmark::Counter::kAvgIterations);
}

// The last octet typed to "12" and back to "1": each keystroke moves the current row, within sight, of a
// list whose rows stay (class A at /30); or, with argument 1, the mask length moves between 29 and 30 and
// every row changes.
void BM_update_list(benchmark::State& state)
{
    ShownWindow window("10.1.2.1/30");
    SubnetListWindow& list = window.open_list();
    QLineEdit& last_octet = last_octet_at_end(window);
    const bool rows_change = state.range(0) != 0;
    bool forth = true;
    const auto change = [&] {
        if (rows_change)
            window.model.move_scroll_bar(forth ? 29 : 30);
        else
            QTest::keyClick(&last_octet, forth ? Qt::Key_2 : Qt::Key_Backspace);
        forth = !forth;
    };
    change();
    window.update_list();
    check(list.table().model()->rowCount() == (rows_change ? 2'097'152 : 4'194'304), "unexpected rows");
    check(list.table().currentIndex().row() == (rows_change ? 8'256 : 16'515), "unexpected current row");
    for (auto _ : state) {
        change();
        window.update_list();
    }
}

// A keystroke in the last octet box: the model, the widgets it writes and the posted update, with the list
// closed (first argument 0) or open (1). The next turn of the event loop, which draws the main window and
// updates and draws the list, is timed apart (second argument 0) or counted in (1).
void BM_keystroke(benchmark::State& state)
{
    ShownWindow window("10.1.2.1/30");
    if (state.range(0) != 0)
        window.open_list();
    QLineEdit& last_octet = last_octet_at_end(window);
    const bool next_turn_counted = state.range(1) != 0;
    bool forth = true;
    for (auto _ : state) {
        QTest::keyClick(&last_octet, forth ? Qt::Key_2 : Qt::Key_Backspace);
        forth = !forth;
        if (next_turn_counted) {
            window.update_list();
        } else {
            state.PauseTiming();
            window.update_list();
            state.ResumeTiming();
        }
    }
    check(window.model.text(sub_address(3)) == "1" || window.model.text(sub_address(3)) == "12", "unexpected octet");
}

}

BENCHMARK(BM_open_list)->ArgName("length")->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_stock_table_view)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_update_list)->ArgName("rows_change")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_keystroke)
    ->ArgNames({ "list", "next_turn" })
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return kestrin::bench::run_qt_benchmarks(argc, argv);
}

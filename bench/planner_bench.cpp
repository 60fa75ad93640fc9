// The planner window on a plan of 1,048,576 leaves (10.0.0.0/8 divided to /28, every 16th leaf named),
// offscreen unless QT_QPA_PLATFORM names another platform, each figure timed in the same run as what it is
// held against:
// - from a key (or a click) to the repainted frame: a divide, a join of 10.0.0.0/9 (524,288 leaves, asked
//   about first) and its undo, a rename (F2, a name, Enter), Ctrl+End and Page Down; against twice the same
//   edit in the plan layer (a Document's apply or undo, as the window calls it) plus one repaint of the rows
//   in sight, and against the same with the subnet list's repaint of as many rows in the place of the
//   planner's. Where a dialog comes between (the join's question, the name), the time the user spends in it
//   is left out: the key to the dialog drawn, and its answer to the frame, are counted. For the keys, the
//   frames the window is drawn in before the event loop is idle are counted too;
// - that repaint against the subnet list's for as many rows;
// - the rows that one repaint draws while the wheel scrolls.
// After the runs, a table of each figure beside its target.
#include "app/divisions_area.h"
#include "app/plan_table_view.h"
#include "app/planner_window.h"
#include "app/subnet_list_window.h"
#include "app/window_binding.h"
#include "bench/answer_check.h"
#include "bench/qt_benchmarks.h"
#include "plan/history.h"
#include "tests/qt/event_probes.h"
#include "tests/qt/shown_planner.h"
#include "window/whole_address.h"
#include "window/window_model.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

using namespace kestrin;
using kestrin::bench::check;
using kestrin::testing::block;
using kestrin::testing::FramesDrawn;
using kestrin::testing::settle;
using Clock = std::chrono::steady_clock;

namespace {

double seconds_between(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// The benchmark's plan, as the plan layer's own benchmark makes it.
plan::Plan million_leaves()
{
    plan::Plan plan
        = testing::plan_of({ plan::AddRoot { block("10.0.0.0/8") }, plan::DivideTo { block("10.0.0.0/8"), 28 } });
    for (std::uint32_t index = 0; index < (1u << 20); index += 16)
        check(std::holds_alternative<plan::Change>(plan::apply(plan,
                  plan::SetName { cidr::Block4 { 0x0A000000u + (index << 4), 28 }, "子网 " + std::to_string(index) })),
            "set_name");
    return plan;
}

// The rows a repaint of the view draws.
class RowsDrawn final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable std::set<int> rows;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        rows.insert(index.row());
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// The first paint of a dialog, as it comes up over the planner.
class DialogDrawn final : public QObject {
public:
    DialogDrawn() { qApp->installEventFilter(this); }
    ~DialogDrawn() override { qApp->removeEventFilter(this); }
    std::optional<Clock::time_point> drawn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!drawn && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window()->inherits("QDialog"))
            drawn = Clock::now();
        return false;
    }
};

// What every benchmark here shares, made once for the run: the plan layer's document, the planner window on
// its own copy of the plan, and the calculator with its subnet list of class A at /30 (4,194,304 rows).
struct Session {
    plan::Document document { million_leaves() };
    std::unique_ptr<PlannerWindow> planner;
    WindowModel model;
    WindowBinding binding { model };

    Session()
    {
        planner = make_planner_window(plan::Document(document.plan()));
        planner->show();
        QApplication::setActiveWindow(planner.get());
        settle();
        // As wide as the columns, the divisions and the side panel need; the height it opens with. The
        // divisions take their width on the turn after the rows are laid out, and each growth may show more.
        for (int round = 0; round < 3; ++round) {
            planner->resize(planner->width() + rows().horizontalScrollBar()->maximum(), planner->height());
            settle();
        }
        check(rows().model()->rowCount() == (1 << 20) + 1, "rows");
        check(rows().horizontalScrollBar()->maximum() == 0, "every column in sight");

        model.start();
        const auto address = read_whole_address("10.1.2.3/30");
        check(address.has_value(), "address");
        enter_whole_address(model, sub_address(0), *address);
        binding.show();
        binding.open_subnet_list();
        settle();
    }

    PlanTableView& rows() const { return planner->rows(); }
    SubnetListWindow& list() const { return *binding.subnet_list(); }
    int rows_in_sight() const { return rows().viewport()->height() / rows().row_height(); }
    // The planner active, with the keyboard on its rows: the calculator and its list opened after it, and
    // the planner's keys are shortcuts of its own window.
    void activate()
    {
        QApplication::setActiveWindow(planner.get());
        rows().setFocus();
        settle();
    }
    void home()
    {
        activate();
        planner->select_row(0);
        settle();
    }
};

// Made at the first benchmark that needs it, gone before the application.
std::unique_ptr<Session>& shared_session()
{
    static std::unique_ptr<Session> shared;
    return shared;
}

Session& session()
{
    if (!shared_session())
        shared_session() = std::make_unique<Session>();
    return *shared_session();
}

// When the planner's last frame ended: each update request to its window (which draws the frame) is delivered
// from here, and timed as it returns. Made after any FramesDrawn, so that it is asked first and the frame is
// counted once.
class FrameEnd final : public QObject {
public:
    explicit FrameEnd(QWidget& window)
        : window_(window)
    {
        qApp->installEventFilter(this);
    }
    ~FrameEnd() override { qApp->removeEventFilter(this); }
    std::optional<Clock::time_point> last;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (delivering_ || watched != &window_ || event->type() != QEvent::UpdateRequest)
            return false;
        delivering_ = true;
        QCoreApplication::sendEvent(watched, event);
        delivering_ = false;
        last = Clock::now();
        return true;
    }

private:
    QWidget& window_;
    bool delivering_ { false };
};

// From an action to the end of the last frame it led to, and to the event loop idle after it: what the window
// does once it is idle (the rows shaped ahead) comes after the frame.
struct FrameTimes {
    double to_frame { 0 };
    double to_idle { 0 };
};

FrameTimes action_and_frame(const std::function<void()>& action)
{
    FrameEnd frame(*session().planner);
    const auto start = Clock::now();
    action();
    settle();
    const auto idle = Clock::now();
    check(frame.last.has_value(), "a frame drawn");
    return { seconds_between(start, *frame.last), seconds_between(start, idle) };
}

// A key to the planner's rows, and the frame it leads to.
FrameTimes key_and_frame(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return action_and_frame([&] { QTest::keyClick(&session().rows(), key, modifiers); });
}

// The mean time to idle of the timed runs, beside their time to the frame.
void count_idle(benchmark::State& state, double to_idle)
{
    state.counters["to_idle_ms"] = benchmark::Counter(to_idle * 1000, benchmark::Counter::kAvgIterations);
}

// One edit as the window applies it to its document, undone after each timing.
void time_plan_layer_edit(benchmark::State& state, const plan::Edit& edit)
{
    plan::Document& document = session().document;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(document.apply(edit));
        state.SetIterationTime(seconds_between(start, Clock::now()));
        check(document.undo().has_value(), "undo");
    }
}

void plan_layer_divide(benchmark::State& state)
{
    time_plan_layer_edit(state, plan::Divide { block("10.0.0.0/28") });
}

void plan_layer_rename(benchmark::State& state)
{
    time_plan_layer_edit(state, plan::SetName { block("10.0.0.0/28"), "新名称" });
}

// The join of 10.0.0.0/9, or (`undo` 1) its undo.
void plan_layer_join(benchmark::State& state)
{
    plan::Document& document = session().document;
    const plan::Edit edit = plan::Join { block("10.0.0.0/9") };
    for (auto _ : state) {
        auto start = Clock::now();
        check(std::holds_alternative<plan::Change>(document.apply(edit)), "join");
        double seconds = seconds_between(start, Clock::now());
        start = Clock::now();
        check(document.undo().has_value(), "undo");
        if (state.range(0) == 1)
            seconds = seconds_between(start, Clock::now());
        state.SetIterationTime(seconds);
    }
}

// One repaint of the planner's rows in sight, and of the divisions beside them.
void repaint_rows(benchmark::State& state)
{
    Session& shared = session();
    shared.home();
    QWidget& painted = state.range(0) == 0 ? *shared.rows().viewport() : shared.rows().divisions();
    for (auto _ : state) {
        const auto start = Clock::now();
        painted.repaint();
        state.SetIterationTime(seconds_between(start, Clock::now()));
    }
    state.counters["rows"] = shared.rows_in_sight();
}

// One repaint of the subnet list's rows, as many in sight as the planner shows.
void repaint_subnet_list(benchmark::State& state)
{
    Session& shared = session();
    SubnetListWindow& list = shared.list();
    QTableView& table = list.table();
    const int row_height = table.visualRect(table.model()->index(0, 0)).height() + (table.showGrid() ? 1 : 0);
    list.resize(list.width(), list.height() + shared.rows_in_sight() * row_height - table.viewport()->height());
    settle();
    check(table.viewport()->height() / row_height == shared.rows_in_sight(), "as many rows in sight");
    for (auto _ : state) {
        const auto start = Clock::now();
        table.viewport()->repaint();
        state.SetIterationTime(seconds_between(start, Clock::now()));
    }
    state.counters["rows"] = table.viewport()->height() / row_height;
}

void divide_to_frame(benchmark::State& state)
{
    Session& shared = session();
    shared.activate();
    shared.planner->select_row(1);
    settle();
    FramesDrawn drawn(*shared.planner);
    int frames = 0;
    double to_idle = 0;
    for (auto _ : state) {
        const int before = drawn.frames;
        const FrameTimes times = key_and_frame(Qt::Key_D);
        state.SetIterationTime(times.to_frame);
        to_idle += times.to_idle;
        frames += drawn.frames - before;
        check(shared.planner->document().plan().leaf_count() == (1u << 20) + 1, "divided");
        key_and_frame(Qt::Key_Z, Qt::ControlModifier);
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    count_idle(state, to_idle);
}

// Answers the dialog that the next action opens once it has been drawn, with `answer`, and gives the times
// from the action to the dialog drawn and from the answer to the frame after it.
struct DialogTimes {
    double to_dialog { 0 };
    double answer_to_frame { 0 };
    double answer_to_idle { 0 };
};

DialogTimes through_dialog(const std::function<void()>& action, const std::function<void(QWidget&)>& answer)
{
    DialogDrawn drawn;
    Clock::time_point answered;
    // Polls in the dialog's own event loop, from the turn after the dialog is up.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || !drawn.drawn)
            return;
        poll.stop();
        answered = Clock::now();
        answer(*dialog);
    });
    poll.start();
    FrameEnd frame(*session().planner);
    const auto start = Clock::now();
    action();
    // Back from the dialog; a poll left running would keep the event loop busy forever.
    poll.stop();
    settle();
    const auto end = Clock::now();
    check(drawn.drawn.has_value(), "the dialog was drawn");
    check(frame.last.has_value() && *frame.last > answered, "a frame drawn after the answer");
    return { seconds_between(start, *drawn.drawn), seconds_between(answered, *frame.last),
        seconds_between(answered, end) };
}

// The bar of 10.0.0.0/9 clicked, the question answered 合并, the frame drawn; or (`undo` 1) Ctrl+Z after it.
void join_to_frame(benchmark::State& state)
{
    Session& shared = session();
    shared.home();
    DivisionsArea& divisions = shared.rows().divisions();
    const auto& in_sight = divisions.in_sight().divisions;
    const auto bar = std::find_if(in_sight.begin(), in_sight.end(), [](const planner::Division& division) {
        return division.block == block("10.0.0.0/9") && division.action == planner::DivisionAction::join;
    });
    check(bar != in_sight.end(), "the bar of 10.0.0.0/9 in sight");
    const QPoint place = divisions.division_rect(*bar).intersected(divisions.rect()).center();
    const bool undo = state.range(0) == 1;
    double to_dialog = 0;
    double to_idle = 0;
    for (auto _ : state) {
        double seconds = 0;
        const auto join = [&] { QTest::mouseClick(&divisions, Qt::LeftButton, {}, place); };
        if (undo) {
            check(shared.planner->apply(plan::Join { block("10.0.0.0/9") }), "join");
            settle();
            const FrameTimes times = key_and_frame(Qt::Key_Z, Qt::ControlModifier);
            seconds = times.to_frame;
            to_idle += times.to_idle;
        } else {
            const DialogTimes times = through_dialog(
                join, [](QWidget& dialog) { qobject_cast<QMessageBox*>(&dialog)->button(QMessageBox::Yes)->click(); });
            to_dialog += times.to_dialog;
            seconds = times.to_dialog + times.answer_to_frame;
            to_idle += times.to_dialog + times.answer_to_idle;
        }
        check(shared.planner->document().plan().leaf_count() == (undo ? 1u << 20 : (1u << 19) + 1), "joined");
        state.SetIterationTime(seconds);
        if (!undo) {
            shared.planner->undo();
            settle();
        }
    }
    if (!undo)
        state.counters["to_question_ms"] = benchmark::Counter(to_dialog * 1000, benchmark::Counter::kAvgIterations);
    count_idle(state, to_idle);
}

void rename_to_frame(benchmark::State& state)
{
    Session& shared = session();
    shared.activate();
    shared.planner->select_row(1);
    settle();
    double to_dialog = 0;
    double to_idle = 0;
    FramesDrawn drawn(*shared.planner);
    int frames = 0;
    for (auto _ : state) {
        // The keyboard back on the rows, where the last dialog may not have left it.
        state.PauseTiming();
        shared.activate();
        state.ResumeTiming();
        const int before = drawn.frames;
        const DialogTimes times = through_dialog([] { QTest::keyClick(&session().rows(), Qt::Key_F2); },
            [](QWidget& dialog) {
                auto* box = dialog.findChild<QLineEdit*>();
                box->setText(QStringLiteral("新名称"));
                QTest::keyClick(box, Qt::Key_Return);
            });
        check(
            shared.planner->document().plan().labels(shared.planner->document().plan().node_at_row(1)).name == "新名称",
            "renamed");
        to_dialog += times.to_dialog;
        state.SetIterationTime(times.to_dialog + times.answer_to_frame);
        to_idle += times.to_dialog + times.answer_to_idle;
        frames += drawn.frames - before;
        shared.planner->undo();
        settle();
    }
    state.counters["to_dialog_ms"] = benchmark::Counter(to_dialog * 1000, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    count_idle(state, to_idle);
}

void end_to_frame(benchmark::State& state)
{
    Session& shared = session();
    FramesDrawn drawn(*shared.planner);
    int frames = 0;
    double to_idle = 0;
    for (auto _ : state) {
        shared.home();
        const int before = drawn.frames;
        const FrameTimes times = key_and_frame(Qt::Key_End, Qt::ControlModifier);
        state.SetIterationTime(times.to_frame);
        to_idle += times.to_idle;
        frames += drawn.frames - before;
        check(shared.planner->selected_row() == std::optional<std::size_t>(1u << 20), "at the end");
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    count_idle(state, to_idle);
}

void page_down_to_frame(benchmark::State& state)
{
    Session& shared = session();
    shared.home();
    FramesDrawn drawn(*shared.planner);
    int frames = 0;
    double to_idle = 0;
    for (auto _ : state) {
        const std::size_t before = *shared.planner->selected_row();
        const int frames_before = drawn.frames;
        const FrameTimes times = key_and_frame(Qt::Key_PageDown);
        state.SetIterationTime(times.to_frame);
        to_idle += times.to_idle;
        frames += drawn.frames - frames_before;
        check(*shared.planner->selected_row() > before, "a page down");
        if (*shared.planner->selected_row() > (1u << 19))
            shared.home();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    count_idle(state, to_idle);
}

// The wheel turned one notch down at a time; the rows the frame after it draws, and the rows in sight.
void wheel_rows(benchmark::State& state)
{
    Session& shared = session();
    shared.home();
    PlanTableView& rows = shared.rows();
    RowsDrawn counting(&rows);
    QAbstractItemDelegate* own = rows.itemDelegate();
    rows.setItemDelegate(&counting);
    const QPointF middle = QRectF(rows.viewport()->rect()).center();
    double drawn = 0;
    for (auto _ : state) {
        counting.rows.clear();
        const auto start = Clock::now();
        QWheelEvent wheel(middle, rows.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(rows.viewport(), &wheel);
        settle();
        state.SetIterationTime(seconds_between(start, Clock::now()));
        drawn += static_cast<double>(counting.rows.size());
    }
    rows.setItemDelegate(own);
    state.counters["rows_drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
    state.counters["rows_in_sight"] = shared.rows_in_sight();
}

// Keeps the medians (or, without repetitions, the single runs) by name, for the table at the end.
class Figures final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    std::map<std::string, double> counters;

    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (!median && seconds.contains(name))
                continue;
            seconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [counter, value] : run.counters)
                counters[name + ":" + counter] = value.value;
        }
    }
};

void print_table(const Figures& figures)
{
    const auto ms = [&](const std::string& name) {
        const auto found = figures.seconds.find(name);
        return found != figures.seconds.end() ? found->second * 1000 : -1.0;
    };
    const double repaint = ms("repaint_rows/0");
    std::printf("\none repaint of the %.0f rows in sight: rows %.3f ms, divisions %.3f ms; the subnet list's %.3f ms"
                " (%.2f x)\n",
        figures.counters.count("repaint_rows/0:rows") ? figures.counters.at("repaint_rows/0:rows") : 0.0, repaint,
        ms("repaint_rows/1"), ms("repaint_subnet_list"), repaint / ms("repaint_subnet_list"));
    // The target twice: one repaint as the planner draws its rows, and as the subnet list draws as many, which
    // bounds what one repaint of the planner's may cost.
    const double list_repaint = ms("repaint_subnet_list");
    std::printf("\n| from the key to the frame | window | plan layer | target: 2 x plan layer + one repaint | x target "
                "| 2 x plan layer + the list's repaint | x that | frames | to idle |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    const struct {
        const char* what;
        const char* window;
        const char* plan_layer;
    } rows[] = {
        { "divide (D)", "divide_to_frame", "plan_layer_divide" },
        { "join of 10.0.0.0/9 (a click, 合并)", "join_to_frame/0", "plan_layer_join/0" },
        { "its undo (Ctrl+Z)", "join_to_frame/1", "plan_layer_join/1" },
        { "rename (F2, Enter)", "rename_to_frame", "plan_layer_rename" },
        { "Ctrl+End", "end_to_frame", nullptr },
        { "Page Down", "page_down_to_frame", nullptr },
    };
    for (const auto& row : rows) {
        const double window = ms(row.window);
        const double plan_layer = row.plan_layer != nullptr ? ms(row.plan_layer) : 0.0;
        const double target = 2 * plan_layer + repaint;
        const double list_target = 2 * plan_layer + list_repaint;
        // The planner window's own frames: a dialog is a window of its own.
        const auto counted = figures.counters.find(std::string(row.window) + ":frames");
        char frames[16] = "—";
        if (counted != figures.counters.end())
            std::snprintf(frames, sizeof frames, "%.1f", counted->second);
        const auto idle = figures.counters.find(std::string(row.window) + ":to_idle_ms");
        std::printf("| %s | %.3f ms | %.4f ms | %.3f ms | %.2f | %.3f ms | %.2f | %s | %.3f ms |\n", row.what, window,
            plan_layer, target, window / target, list_target, window / list_target, frames,
            idle != figures.counters.end() ? idle->second : -1.0);
    }
    std::printf("\nwheel: %.1f rows drawn a notch, %.0f rows in sight\n",
        figures.counters.count("wheel_rows:rows_drawn") ? figures.counters.at("wheel_rows:rows_drawn") : 0.0,
        figures.counters.count("wheel_rows:rows_in_sight") ? figures.counters.at("wheel_rows:rows_in_sight") : 0.0);
}

}

BENCHMARK(plan_layer_divide)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(plan_layer_rename)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(plan_layer_join)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(repaint_rows)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(repaint_subnet_list)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(divide_to_frame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(join_to_frame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(rename_to_frame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(end_to_frame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(page_down_to_frame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(wheel_rows)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Figures figures;
    const int status = bench::run_qt_benchmarks(argc, argv, &figures, [] { shared_session().reset(); });
    if (status == 0)
        print_table(figures);
    return status;
}

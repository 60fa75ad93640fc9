// The plan layer's edits and queries on a plan of 1,048,576 leaves (10.0.0.0/8 divided to /28, every 16th
// leaf named) against the same on a plan of 16 leaves (10.0.0.0/24 divided to /28), and on the IPv6 plan of
// 65,536 leaves (2001:db8::/32 divided to /48): a divide, a name, the rows a window asks for, a join of
// half the plan and its undo, and the memory the plan holds. Plans are built outside the timed loops; each
// answer is checked once.
#include "bench/answer_check.h"
#include "cidr/block_text.h"
#include "cidr/written_block.h"
#include "plan/history.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>

using namespace kestrin;
using namespace kestrin::plan;
using kestrin::bench::check;

namespace {

cidr::AnyBlock block(std::string_view text)
{
    return std::get<cidr::WrittenBlock>(cidr::read_any_block(text, cidr::PlainAddress::single_address)).block;
}

// A root divided to one length with every 16th leaf named, as the targets have it.
struct Shape {
    cidr::AnyBlock root;
    int leaf_length;
};
const Shape large4 { block("10.0.0.0/8"), 28 }; // 1,048,576 leaves
const Shape small4 { block("10.0.0.0/24"), 28 }; // 16 leaves
const Shape large6 { block("2001:db8::/32"), 48 }; // 65,536 leaves

std::uint64_t leaf_total(const Shape& shape)
{
    return std::uint64_t { 1 } << (shape.leaf_length - std::visit([](auto b) { return b.length; }, shape.root));
}

// The leaf at `index`, in address order.
cidr::AnyBlock leaf(const Shape& shape, std::uint64_t index)
{
    return std::visit(
        [&]<typename F>(cidr::Block<F> root) -> cidr::AnyBlock {
            using Word = typename F::Word;
            return cidr::Block<F> { static_cast<Word>(
                                        root.address + (static_cast<Word>(index) << (F::bits - shape.leaf_length))),
                shape.leaf_length };
        },
        shape.root);
}

Plan make_plan(const Shape& shape)
{
    Plan plan = std::get<Plan>(Plan::build({ "基准", Reservation::standard, { { shape.root, {} } } }));
    check(std::holds_alternative<Change>(apply(plan, DivideTo { shape.root, shape.leaf_length })), "divide_to");
    for (std::uint64_t index = 0; index < leaf_total(shape); index += 16)
        check(std::holds_alternative<Change>(
                  apply(plan, SetName { leaf(shape, index), "子网 " + std::to_string(index) })),
            "set_name");
    check(plan.leaf_count() == leaf_total(shape), "leaf count");
    return plan;
}

// One plan or document a shape for the whole run: building the large plan takes a while.
template<typename Kept> Kept& kept_for(const Shape& shape)
{
    static std::unique_ptr<Kept> kept[3];
    const std::size_t slot = &shape == &large4 ? 0 : &shape == &small4 ? 1 : 2;
    if (!kept[slot])
        kept[slot] = std::make_unique<Kept>(make_plan(shape));
    return *kept[slot];
}

Document& document_of(const Shape& shape)
{
    return kept_for<Document>(shape);
}

// A plan of its own for the edits timed without history.
Plan& plan_of(const Shape& shape)
{
    return kept_for<Plan>(shape);
}

// The leaves edited in turn: scattered, so that the large plan's path to each is not in cache (a jump
// across the plan), or adjacent (a row beside the one before, its path warm from the last edit or from
// painting the rows in sight). The benchmark's argument picks the stride.
constexpr std::int64_t cold = 40503;
constexpr std::int64_t warm = 1;

std::uint64_t scattered(std::uint64_t step, const Shape& shape, std::int64_t stride = cold)
{
    // Every shape has a power of two of leaves.
    return (step * static_cast<std::uint64_t>(stride) + 7) & (leaf_total(shape) - 1);
}

void applies(Document& document, const Edit& edit)
{
    const Outcome outcome = document.apply(edit);
    if (!std::holds_alternative<Change>(outcome))
        check(false, std::get<Refusal>(outcome).reason.c_str());
}

// A divide and its undo through the document, as the window does them.
void divide_and_undo(benchmark::State& state, const Shape& shape)
{
    Document& document = document_of(shape);
    std::uint64_t step = 0;
    for (auto _ : state) {
        applies(document, Divide { leaf(shape, scattered(step++, shape, state.range(0))) });
        benchmark::DoNotOptimize(document.undo());
    }
    check(document.plan().leaf_count() == leaf_total(shape), "undo restores the plan");
}

// The divide alone: each iteration's own clock around the edit, the undo outside it.
void divide_alone(benchmark::State& state, const Shape& shape)
{
    Document& document = document_of(shape);
    std::uint64_t step = 0;
    for (auto _ : state) {
        const Edit edit = Divide { leaf(shape, scattered(step++, shape, state.range(0))) };
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(document.apply(edit));
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        document.undo();
    }
}

// A name on a leaf and its undo.
void name_and_undo(benchmark::State& state, const Shape& shape)
{
    Document& document = document_of(shape);
    std::uint64_t step = 0;
    for (auto _ : state) {
        applies(document, SetName { leaf(shape, scattered(step++, shape, state.range(0))), "新名称" });
        benchmark::DoNotOptimize(document.undo());
    }
}

// The name alone, without history: the plain edit.
void name_alone(benchmark::State& state, const Shape& shape)
{
    Plan& plan = plan_of(shape);
    const std::string names[2] = { "甲", "乙" };
    std::uint64_t step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            apply(plan, SetName { leaf(shape, scattered(step, shape, state.range(0))), names[step % 2] }));
        ++step;
    }
}

// What a window asks for each row it paints: the node at the row, its block, labels and rows, and its
// parent's rows for the bar beside it.
void row_queries(benchmark::State& state, const Shape& shape)
{
    const Plan& plan = document_of(shape).plan();
    const std::size_t rows = plan.row_count();
    check(rows == leaf_total(shape) + 1, "rows: a root's own and one a leaf");
    std::uint64_t step = 0;
    for (auto _ : state) {
        // Row 0 is the root's own; a leaf's row is one past its index.
        const NodeId node = plan.node_at_row(static_cast<std::size_t>(1 + scattered(step++, shape, state.range(0))));
        benchmark::DoNotOptimize(plan.block(node));
        benchmark::DoNotOptimize(plan.labels(node).name.size());
        benchmark::DoNotOptimize(plan.rows_of(node));
        benchmark::DoNotOptimize(plan.rows_of(*plan.parent(node)));
    }
}

// A join of `network` and its undo, each timed on its own (`which` 0: the join, 1: the undo).
void join_or_undo(benchmark::State& state, const Shape& shape, const char* network, int which)
{
    Document& document = document_of(shape);
    const std::size_t leaves = document.plan().leaf_count(*document.plan().find(block(network)));
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        applies(document, Join { block(network) });
        auto end = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(end - start).count();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(document.undo());
        end = std::chrono::steady_clock::now();
        if (which == 1)
            seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
    }
    check(document.plan().leaf_count() == leaf_total(shape), "the join's undo restores every leaf");
    state.counters["leaves"] = static_cast<double>(leaves);
    state.counters["per_leaf"] = benchmark::Counter(
        static_cast<double>(leaves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The heap in use: small blocks and those the C library maps on their own.
std::size_t heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The memory the large plan holds: the bytes its containers reserve, and the heap the C library gives out
// while it is built (mallinfo2, labels' text included; the names fit in their strings).
void plan_memory(benchmark::State& state, const Shape& shape)
{
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = heap_in_use();
        auto plan = std::make_unique<Plan>(make_plan(shape));
        const std::size_t after = heap_in_use();
        const double leaves = static_cast<double>(plan->leaf_count());
        state.counters["reserved_per_leaf"] = static_cast<double>(plan->reserved_bytes()) / leaves;
        state.counters["heap_per_leaf"] = static_cast<double>(after - before) / leaves;
    }
}

// Building from an outline that lists every leaf, as a file reader does.
void build_listed(benchmark::State& state, const Shape& shape)
{
    PlanOutline outline { "基准", Reservation::standard, { { shape.root, {} } } };
    for (std::uint64_t index = 0; index < leaf_total(shape); ++index)
        outline.roots[0].blocks.push_back(
            { leaf(shape, index), { index % 16 == 0 ? "子网 " + std::to_string(index) : "", "", std::nullopt } });
    check(document_of(shape).plan() == std::get<Plan>(Plan::build(outline)), "the built plan is the edited one");
    for (auto _ : state) {
        // The reader hands its outline over; the copy for the next round is not timed.
        state.PauseTiming();
        PlanOutline copy = outline;
        state.ResumeTiming();
        benchmark::DoNotOptimize(Plan::build(std::move(copy)));
    }
    state.counters["per_leaf"] = benchmark::Counter(static_cast<double>(leaf_total(shape)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every node in written order, as the file writer and --plan meet them.
void visit_all(benchmark::State& state, const Shape& shape)
{
    const Plan& plan = document_of(shape).plan();
    for (auto _ : state) {
        std::size_t named = 0;
        plan.visit(plan.root(0), [&named](const auto& visited) { named += visited.labels.named() ? 1 : 0; });
        benchmark::DoNotOptimize(named);
        check(named == leaf_total(shape) / 16, "every 16th leaf named");
    }
    state.counters["per_leaf"] = benchmark::Counter(static_cast<double>(leaf_total(shape)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_CAPTURE(divide_and_undo, small4, small4)->Arg(cold)->Arg(warm);
BENCHMARK_CAPTURE(divide_and_undo, large4, large4)->Arg(cold)->Arg(warm);
BENCHMARK_CAPTURE(divide_and_undo, large6, large6)->Arg(cold)->Arg(warm);
BENCHMARK_CAPTURE(divide_alone, small4, small4)->Arg(cold)->Arg(warm)->UseManualTime();
BENCHMARK_CAPTURE(divide_alone, large4, large4)->Arg(cold)->Arg(warm)->UseManualTime();
BENCHMARK_CAPTURE(divide_alone, large6, large6)->Arg(cold)->Arg(warm)->UseManualTime();
BENCHMARK_CAPTURE(name_and_undo, small4, small4)->Arg(cold)->Arg(warm);
BENCHMARK_CAPTURE(name_and_undo, large4, large4)->Arg(cold)->Arg(warm);
BENCHMARK_CAPTURE(name_and_undo, large6, large6)->Arg(cold)->Arg(warm);
BENCHMARK_CAPTURE(name_alone, small4, small4)->Arg(cold)->Arg(warm);
BENCHMARK_CAPTURE(name_alone, large4, large4)->Arg(cold)->Arg(warm);
BENCHMARK_CAPTURE(name_alone, large6, large6)->Arg(cold)->Arg(warm);
BENCHMARK_CAPTURE(row_queries, small4, small4)->Arg(cold)->Arg(warm);
BENCHMARK_CAPTURE(row_queries, large4, large4)->Arg(cold)->Arg(warm);
BENCHMARK_CAPTURE(row_queries, large6, large6)->Arg(cold)->Arg(warm);
BENCHMARK_CAPTURE(join_or_undo, join_slash9, large4, "10.0.0.0/9", 0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(join_or_undo, undo_slash9, large4, "10.0.0.0/9", 1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(join_or_undo, join_slash12, large4, "10.0.0.0/12", 0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(join_or_undo, undo_slash12, large4, "10.0.0.0/12", 1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(join_or_undo, join_slash33, large6, "2001:db8::/33", 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(join_or_undo, undo_slash33, large6, "2001:db8::/33", 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plan_memory, large4, large4)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plan_memory, large6, large6)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(build_listed, large4, large4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(build_listed, large6, large6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(visit_all, large4, large4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(visit_all, large6, large6)->Unit(benchmark::kMillisecond);

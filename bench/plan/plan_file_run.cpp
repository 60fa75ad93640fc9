// One step of the plan file's benchmark a run, for bench/plan/plan_file_bench.py to time as a whole process
// against the command line's split of the same rows:
//   plan_file_run make v4|v6 FILE   writes the benchmark's plan to FILE
//   plan_file_run read FILE         reads FILE into a plan, as `kestrin --plan` will before printing
//   plan_file_run write v4|v6       builds the plan in memory, then writes it to standard output
// The plans: 10.0.0.0/8 divided to /28 (1,048,576 leaves) and 2001:db8::/32 divided to /48 (65,536
// leaves), every 16th leaf named, a note on every 65,536th. Prints one line of figures to standard error:
// the seconds of the step itself, the resident memory before and after it and at its peak (KiB).
#include "plan/plan_file.h"

#include "cidr/block.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace kestrin;
using namespace kestrin::plan;

namespace {

long resident_kib()
{
    std::ifstream status("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    status >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long peak_kib()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

template<cidr::Family F> PlanOutline outline_of(cidr::Block<F> network, int leaf_length)
{
    PlanOutline outline { "基准", Reservation::standard, { { network, {} } } };
    const std::size_t leaves = std::size_t { 1 } << (leaf_length - network.length);
    auto& blocks = outline.roots.back().blocks;
    blocks.reserve(leaves);
    for (std::size_t i = 0; i < leaves; ++i) {
        Labels labels;
        if (i % 16 == 0)
            labels.name = "子网 " + std::to_string(i);
        if (i % 65536 == 0)
            labels.note = "第一行\n第二行";
        const auto offset = static_cast<typename F::Word>(i) << (F::bits - leaf_length);
        blocks.push_back({ cidr::Block<F> { static_cast<typename F::Word>(network.address | offset), leaf_length },
            std::move(labels) });
    }
    return outline;
}

Plan plan_of(std::string_view family)
{
    auto built = family == "v6" ? Plan::build(outline_of(cidr::Block6 { cidr::uint128 { 0x20010db8 } << 96, 32 }, 48))
                                : Plan::build(outline_of(cidr::Block4 { 0x0A000000u, 8 }, 28));
    if (auto* refusal = std::get_if<std::string>(&built))
        throw std::runtime_error(*refusal);
    return std::get<Plan>(std::move(built));
}

int usage()
{
    std::fputs("usage: plan_file_run make v4|v6 FILE | read FILE | write v4|v6\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string step = argv[1];
    const long before = resident_kib();
    const auto start = std::chrono::steady_clock::now();
    std::size_t leaves = 0;
    std::size_t plan_bytes = 0;
    long after = 0;
    if (step == "make" && argc == 4) {
        const Plan plan = plan_of(argv[2]);
        if (auto refusal = save_plan(plan, argv[3])) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            return 1;
        }
        leaves = plan.leaf_count();
    } else if (step == "read") {
        ReadResult result = read_plan_file(argv[2]);
        if (auto* refusal = std::get_if<std::string>(&result)) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            return 1;
        }
        leaves = std::get<Plan>(result).leaf_count();
        plan_bytes = std::get<Plan>(result).reserved_bytes();
        after = resident_kib();
    } else if (step == "write") {
        const Plan plan = plan_of(argv[2]);
        leaves = plan.leaf_count();
        const long built = resident_kib();
        const auto written = std::chrono::steady_clock::now();
        const bool ok = write_plan(plan, [](std::string_view piece) {
            return ::write(STDOUT_FILENO, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size());
        });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - written).count();
        std::fprintf(stderr, "seconds %.6f leaves %zu before %ld after %ld peak %ld\n", seconds, leaves, built,
            resident_kib(), peak_kib());
        return ok ? 0 : 1;
    } else {
        return usage();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "seconds %.6f leaves %zu before %ld after %ld peak %ld plan_bytes %zu\n", seconds, leaves,
        before, after, peak_kib(), plan_bytes);
    return 0;
}

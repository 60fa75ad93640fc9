// The integer layer and the command line's row writers, one answer per iteration: what a --print line, a
// --split row and an --aggregate of a million blocks cost without process start-up (bench/cli/ times the
// whole program against its peers). Inputs are built outside the timed loop; each answer is checked once.
#include "bench/answer_check.h"
#include "cidr/address_type.h"
#include "cidr/block_text.h"
#include "cidr/range_blocks.h"
#include "cidr/reverse_dns.h"
#include "cidr/subnet_split.h"
#include "report/results_printers.h"
#include "text/json_line.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

using namespace kestrin;
using kestrin::bench::check;

namespace {

std::vector<cidr::Block> random_blocks(std::size_t count, int shortest)
{
    std::mt19937 random(42);
    std::vector<cidr::Block> blocks(count);
    for (cidr::Block& block : blocks) {
        const int length = shortest + static_cast<int>(random() % static_cast<unsigned>(33 - shortest));
        block = cidr::network_of({ static_cast<std::uint32_t>(random()), length });
    }
    return blocks;
}

void BM_read_block(benchmark::State& state)
{
    const std::string text = "192.168.1.77/26";
    check(cidr::read_block(text, cidr::PlainAddress::natural_mask) == cidr::Block { 0xC0A8014D, 26 },
        "read_block gave an unexpected answer");
    for (auto _ : state)
        benchmark::DoNotOptimize(cidr::read_block(text, cidr::PlainAddress::natural_mask));
}

void BM_append_dotted(benchmark::State& state)
{
    std::string out;
    cidr::append_dotted(out, 0xC0A8014D);
    check(out == "192.168.1.77", "append_dotted gave an unexpected answer");
    for (auto _ : state) {
        out.clear();
        cidr::append_dotted(out, 0xC0A8014D);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_address_type(benchmark::State& state)
{
    const std::vector<cidr::Block> blocks = random_blocks(1024, 1);
    check(cidr::address_type_of(0xC0A8014D).name == "private", "address_type_of gave an unexpected answer");
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(cidr::address_type_of(blocks[i++ & 1023].address));
}

// One address of `--print -`: the results from integers and their text, for random addresses and lengths.
template<typename Append> void print_address(benchmark::State& state, Append&& append)
{
    const std::vector<cidr::Block> blocks = random_blocks(1024, 1);
    std::string out;
    std::size_t i = 0;
    for (auto _ : state) {
        out.clear();
        append(out, results_for(blocks[i++ & 1023]));
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_print_json_line(benchmark::State& state)
{
    std::string out;
    append_results_json(out, results_for({ 0xC0A8014D, 26 }));
    check(out.starts_with("{\"address\":\"192.168.1.77\",\"mask_length\":26,")
            && out.ends_with(",\"version\":4,\"address_full\":null,\"zone\":null,\"embedded_ipv4\":null,"
                             "\"multicast_scope\":null,\"interface_mac\":null}\n"),
        "append_results_json gave an unexpected answer");
    print_address(state, append_results_json<cidr::Ipv4>);
}

void BM_print_text_block(benchmark::State& state)
{
    std::string out;
    append_results_text(out, results_for({ 0xC0A8014D, 26 }));
    check(out.starts_with("主机 IP: 192.168.1.77/26\n"), "append_results_text gave an unexpected answer");
    print_address(state, append_results_text<cidr::Ipv4>);
}

// One row of `--split 26 --json 10.0.0.0/8`, as the command line writes it.
void BM_split_json_row(benchmark::State& state)
{
    const cidr::SubnetSplit split({ 0x0A000000, 8 }, 26);
    std::string out;
    std::uint64_t i = 0;
    const auto row = [&] {
        const cidr::Block subnet = split[i++ & (split.count() - 1)];
        const cidr::HostRange hosts = cidr::host_range(subnet);
        JsonLine(out)
            .plain_string("subnet", [subnet](std::string& s) { cidr::append_block(s, subnet); })
            .plain_string("first_host", [&hosts](std::string& s) { cidr::append_dotted(s, hosts.first); })
            .plain_string("last_host", [&hosts](std::string& s) { cidr::append_dotted(s, hosts.last); })
            .plain_string("broadcast", [subnet](std::string& s) { cidr::append_dotted(s, cidr::broadcast_of(subnet)); })
            .number("addresses", cidr::address_count(subnet.length))
            .end();
    };
    row();
    check(out
            == R"({"subnet":"10.0.0.0/26","first_host":"10.0.0.1","last_host":"10.0.0.62","broadcast":"10.0.0.63","addresses":64})"
               "\n",
        "split row gave an unexpected answer");
    for (auto _ : state) {
        out.clear();
        row();
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_reverse_zones(benchmark::State& state)
{
    const cidr::Block block { 0x0A000000, static_cast<int>(state.range(0)) };
    std::string out;
    for (auto _ : state) {
        out.clear();
        const std::uint32_t count = cidr::reverse_zone_count(block);
        for (std::uint32_t i = 0; i < count; ++i)
            cidr::append_reverse_zone(out, block, i);
        benchmark::DoNotOptimize(out.data());
    }
}

// `--aggregate` of a million random blocks: sort, merge and cover, O(n log n).
void BM_aggregate(benchmark::State& state)
{
    const std::vector<cidr::Block> blocks = random_blocks(static_cast<std::size_t>(state.range(0)), 8);
    check(!cidr::aggregate(blocks).empty(), "aggregate gave an unexpected answer");
    for (auto _ : state)
        benchmark::DoNotOptimize(cidr::aggregate(blocks));
    state.SetComplexityN(state.range(0));
}

}

BENCHMARK(BM_read_block);
BENCHMARK(BM_append_dotted);
BENCHMARK(BM_address_type);
BENCHMARK(BM_print_json_line);
BENCHMARK(BM_print_text_block);
BENCHMARK(BM_split_json_row);
BENCHMARK(BM_reverse_zones)->Arg(1)->Arg(8)->Arg(26);
BENCHMARK(BM_aggregate)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)->Complexity();

// The integer layer and the command line's row writers, one answer per iteration: what a --print line, a
// --split row and an --aggregate, --overlaps or --exclude of a million blocks cost without process start-up,
// in both families (bench/cli/ times the whole program against its peers). Inputs are built outside the timed
// loop; each answer is checked once.
#include "bench/answer_check.h"
#include "cidr/address_type.h"
#include "cidr/block_text.h"
#include "cidr/ipv6_text.h"
#include "cidr/overlaps.h"
#include "cidr/range_blocks.h"
#include "cidr/reverse_dns.h"
#include "cidr/subnet_split.h"
#include "cidr/written_block.h"
#include "report/results_printers.h"
#include "report/subnet_columns.h"
#include "text/json_line.h"
#include "text/table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace kestrin;
using kestrin::bench::check;

namespace {

// Draws `count` IPv4 networks: the length is taken modulo 33 - shortest, giving shortest to 32
// inclusive (8 gives 25 lengths), and network_of clears the random address's bits below it. The
// fixed seed gives the same blocks on every run, so timings compare.
std::vector<cidr::Block4> random_blocks(std::size_t count, int shortest, std::mt19937::result_type seed = 42)
{
    std::mt19937 random(seed);
    std::vector<cidr::Block4> blocks(count);
    for (cidr::Block4& block : blocks) {
        const int length = shortest + static_cast<int>(random() % static_cast<unsigned>(33 - shortest));
        block = cidr::network_of<cidr::Ipv4>({ static_cast<std::uint32_t>(random()), length });
    }
    return blocks;
}

constexpr cidr::uint128 ipv6(std::uint64_t high, std::uint64_t low)
{
    // The shift binds tighter than the or, so `high` fills the upper 64 bits and `low` the lower:
    // ipv6(0, 1) is ::1.
    return cidr::uint128 { high } << 64 | low;
}

cidr::uint128 random_word(std::mt19937_64& random)
{
    // The high half is drawn into its own variable first because the order in which two random()
    // arguments would be evaluated is unspecified, and the words could differ between compilers.
    const std::uint64_t high = random();
    return ipv6(high, random());
}

// Blocks of an IPv6 address plan: crowded into a few /32s of global space and /48s of unique local space, from
// the plan's big pieces down to links and loopbacks, so that they nest as a real plan's do. Host bits cleared.
std::vector<cidr::Block6> random_blocks6(std::size_t count, std::mt19937_64::result_type seed = 42)
{
    std::mt19937_64 random(seed);
    std::vector<cidr::Block6> prefixes;
    // Twelve /32s inside 2000::/3: the constant sets the top three bits to 001, and the mask lets
    // random bits fill only bits 60 down to 32 of the high word, so everything below /32 is clear.
    for (int i = 0; i < 12; ++i)
        prefixes.push_back({ ipv6(0x2000'0000'0000'0000 | (random() & 0x1FFF'FFFF'0000'0000), 0), 32 });
    // Four /48s under FD00::/8: the mask lets random bits fill the 40 bits after the first octet
    // and zeroes the last 16 bits of the high word.
    for (int i = 0; i < 4; ++i)
        prefixes.push_back({ ipv6(0xFD00'0000'0000'0000 | (random() & 0x00FF'FFFF'FFFF'0000), 0), 48 });
    std::vector<cidr::Block6> blocks(count);
    for (cidr::Block6& block : blocks) {
        const cidr::Block6 prefix = prefixes[random() % prefixes.size()];
        // pick returns a length from first to last, both ends included.
        const auto pick = [&random](int first, int last) {
            return first + static_cast<int>(random() % static_cast<unsigned>(last - first + 1));
        };
        // Of 100 draws, 10 stay within seven bits of the prefix, 65 reach down to a /64, 10 take
        // 65 to 125 and 15 take 126 to 128; for a /48 prefix the second case gives 56 to 64.
        const unsigned kind = random() % 100;
        const int length = kind < 10 ? pick(prefix.length, prefix.length + 7)
            : kind < 75              ? pick(prefix.length + 8, 64)
            : kind < 85              ? pick(65, 125)
                                     : pick(126, 128);
        // Random bits go only below the prefix's length, so the block stays inside its prefix;
        // network_of then clears everything below the chosen length.
        block = cidr::network_of(cidr::Block6 {
            prefix.address | (random_word(random) & cidr::wildcard_of<cidr::Ipv6>(prefix.length)), length });
    }
    return blocks;
}

// What --exclude takes out in bench/cli/: the private and local ranges of the family and 300 blocks of the
// same plan as the networks.
std::vector<cidr::Block4> excluded_blocks()
{
    // Seed 7 differs from the networks' 42, so the holes are not copies of the networks; the fixed
    // ranges added are 10/8, 172.16/12, 192.168/16, 100.64/10, 127/8 and 169.254/16.
    std::vector<cidr::Block4> excluded = random_blocks(300, 8, 7);
    excluded.insert(excluded.end(),
        { { 0x0A000000, 8 }, { 0xAC100000, 12 }, { 0xC0A80000, 16 }, { 0x64400000, 10 }, { 0x7F000000, 8 },
            { 0xA9FE0000, 16 } });
    return excluded;
}

std::vector<cidr::Block6> excluded_blocks6()
{
    std::vector<cidr::Block6> excluded = random_blocks6(300, 7);
    // The fixed holes are fc00::/7, fe80::/10 and the single address ::1.
    excluded.insert(excluded.end(),
        { { ipv6(0xFC00'0000'0000'0000, 0), 7 }, { ipv6(0xFE80'0000'0000'0000, 0), 10 }, { ipv6(0, 1), 128 } });
    return excluded;
}

void BM_read_block(benchmark::State& state)
{
    const std::string text = "192.168.1.77/26";
    // The parsed block keeps the host bits: 77 stays in 0xC0A8014D although the length is 26, so
    // read_block does not reduce the address to its network.
    check(cidr::read_block(text, cidr::PlainAddress::natural_mask) == cidr::Block4 { 0xC0A8014D, 26 },
        "read_block gave an unexpected answer");
    for (auto _ : state)
        benchmark::DoNotOptimize(cidr::read_block(text, cidr::PlainAddress::natural_mask));
}

void BM_read_block6(benchmark::State& state)
{
    const std::string text = "2001:db8:85a3::8a2e:370:7334/64";
    const auto read = cidr::read_any_block(text, cidr::PlainAddress::single_address);
    // read_any_block gives a variant; only the WrittenBlock alternative, with no zone and the
    // address's low bits kept at /64, passes.
    const auto* written = std::get_if<cidr::WrittenBlock>(&read);
    check(written != nullptr && written->zone.empty()
            && written->block
                == cidr::AnyBlock { cidr::Block6 { ipv6(0x2001'0db8'85a3'0000, 0x0000'8a2e'0370'7334), 64 } },
        "read_any_block gave an unexpected answer");
    for (auto _ : state)
        benchmark::DoNotOptimize(cidr::read_any_block(text, cidr::PlainAddress::single_address));
}

void BM_append_dotted(benchmark::State& state)
{
    std::string out;
    // out is reused and cleared each round, so the loop times appending text to one string rather
    // than building a new one.
    cidr::append_dotted(out, 0xC0A8014D);
    check(out == "192.168.1.77", "append_dotted gave an unexpected answer");
    for (auto _ : state) {
        out.clear();
        cidr::append_dotted(out, 0xC0A8014D);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_append_ipv6(benchmark::State& state)
{
    const cidr::uint128 address = ipv6(0x2001'0db8'85a3'0000, 0x0000'8a2e'0370'7334);
    std::string out;
    cidr::append_ipv6(out, address);
    // The run of two zero groups becomes ::, and the groups are written in lower case without
    // leading zeros, as 0db8 becomes db8.
    check(out == "2001:db8:85a3::8a2e:370:7334", "append_ipv6 gave an unexpected answer");
    for (auto _ : state) {
        out.clear();
        cidr::append_ipv6(out, address);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_address_type(benchmark::State& state)
{
    // Addresses vary so the timing spans many address types; i++ & 1023 cycles through the 1024
    // blocks with a mask, not a division.
    const std::vector<cidr::Block4> blocks = random_blocks(1024, 1);
    check(cidr::address_type_of(0xC0A8014D).name == "private", "address_type_of gave an unexpected answer");
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(cidr::address_type_of(blocks[i++ & 1023].address));
}

// One address of `--print -`: the results from integers and their text, for random addresses and lengths.
template<typename Append> void print_address(benchmark::State& state, Append&& append)
{
    const std::vector<cidr::Block4> blocks = random_blocks(1024, 1);
    std::string out;
    std::size_t i = 0;
    for (auto _ : state) {
        out.clear();
        // The index wraps at 1024 by masking, which works only because the vector holds exactly
        // 1024 blocks.
        append(out, results_for(blocks[i++ & 1023]));
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_print_json_line(benchmark::State& state)
{
    std::string out;
    append_results_json(out, results_for({ 0xC0A8014D, 26 }));
    // Only the ends are checked: the start holds the address and length, the end the IPv6 fields,
    // which stay null in an IPv4 line.
    check(out.starts_with("{\"address\":\"192.168.1.77\",\"mask_length\":26,")
            && out.ends_with(",\"version\":4,\"address_full\":null,\"zone\":null,\"embedded_ipv4\":null,"
                             "\"multicast_scope\":null,\"interface_mac\":null}\n"),
        "append_results_json gave an unexpected answer");
    print_address(state, append_results_json<cidr::Ipv4>);
}

// One IPv6 address of `--print --json -`, random lengths: mostly global unicast, every eighth one a link-local,
// IPv4-mapped, multicast or Teredo address, whose facts take their own paths.
void BM_print_json_line6(benchmark::State& state)
{
    std::string out;
    // With the empty second argument the line's zone is null, as the check expects.
    append_results_json(out, results_for(cidr::Block6 { ipv6(0x2001'0db8'0000'0000, 1), 64 }, ""));
    check(out.starts_with(R"({"address":"2001:db8::1","mask_length":64,"cidr":"2001:db8::1/64","class":null,)")
            && out.ends_with(R"("version":6,"address_full":"2001:0db8:0000:0000:0000:0000:0000:0001","zone":null,)"
                             R"("embedded_ipv4":null,"multicast_scope":null,"interface_mac":null})"
                             "\n"),
        "append_results_json gave an unexpected answer for IPv6");
    std::mt19937_64 random(42);
    // Link-local, IPv4-mapped, multicast and Teredo, each with random bits below its prefix.
    constexpr std::array<cidr::Block6, 4> special { { { ipv6(0xFE80'0000'0000'0000, 0), 64 },
        { ipv6(0, 0xFFFF'0000'0000), 96 }, { ipv6(0xFF02'0000'0000'0000, 0), 16 },
        { ipv6(0x2001'0000'0000'0000, 0), 32 } } };
    const cidr::Block6 global { ipv6(0x2000'0000'0000'0000, 0), 3 };
    std::vector<cidr::Block6> blocks(1024);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Indexes 7, 15, 23 and 31 take link-local, IPv4-mapped, multicast and Teredo in turn, and
        // the cycle repeats; the other seven of each eight fall in 2000::/3.
        const cidr::Block6 prefix = i % 8 == 7 ? special[(i / 8) % special.size()] : global;
        const cidr::uint128 address
            = prefix.address | (random_word(random) & cidr::wildcard_of<cidr::Ipv6>(prefix.length));
        // Lengths run from 0 to 128 and the address is not reduced to a network, so each line
        // keeps host bits as a printed address does.
        blocks[i] = { address, static_cast<int>(random() % 129) };
    }
    std::size_t i = 0;
    for (auto _ : state) {
        out.clear();
        append_results_json(out, results_for(blocks[i++ & 1023], ""));
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_print_text_block(benchmark::State& state)
{
    std::string out;
    append_results_text(out, results_for({ 0xC0A8014D, 26 }));
    // Only the first line of the text block is checked.
    check(out.starts_with("主机 IP: 192.168.1.77/26\n"), "append_results_text gave an unexpected answer");
    print_address(state, append_results_text<cidr::Ipv4>);
}

// One row of `--split 26 --json 10.0.0.0/8`, as the command line writes it.
void BM_split_json_row(benchmark::State& state)
{
    const cidr::SubnetSplit<cidr::Ipv4> split({ 0x0A000000, 8 }, 26);
    std::string out;
    std::uint64_t i = 0;
    const auto row = [&] {
        const cidr::Block4 subnet = split[i++ & (split.count() - 1)];
        const cidr::HostRange<cidr::Ipv4> hosts = cidr::host_range(subnet);
        JsonLine(out)
            .plain_string("subnet", [subnet](std::string& s) { cidr::append_block(s, subnet); })
            .plain_string("first_host", [&hosts](std::string& s) { cidr::append_dotted(s, hosts.first); })
            .plain_string("last_host", [&hosts](std::string& s) { cidr::append_dotted(s, hosts.last); })
            .plain_string("broadcast", [subnet](std::string& s) { cidr::append_dotted(s, cidr::broadcast_of(subnet)); })
            .number("addresses", cidr::address_count(subnet))
            .end();
    };
    row();
    // The first row: a /26 has 64 addresses, hosts .1 to .62 and broadcast .63.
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

// One row of `--split 64 --json 2001:db8::/48`, through the command line's own columns.
struct SplitRow6 {
    cidr::Block6 subnet;
};

// The IPv6 row is the subnet columns plus the address count; the expected row below has no
// broadcast field.
constexpr auto split_columns6
    = joined_columns(subnet_columns<SplitRow6>, std::array<Column<SplitRow6>, 1> { addresses_column<SplitRow6> });

void BM_split_json_row6(benchmark::State& state)
{
    // A /48 split into /64s gives 65536 subnets; last_index, 65535, is the mask that wraps the
    // 128-bit counter.
    const cidr::SubnetSplit<cidr::Ipv6> split({ ipv6(0x2001'0db8'0000'0000, 0), 48 }, 64);
    std::string out;
    cidr::uint128 i = 0;
    const auto row = [&] { append_json_row<split_columns6>(out, SplitRow6 { split[i++ & split.last_index()] }); };
    row();
    // A /64 holds 2^64 addresses, 18446744073709551616, one more than a 64-bit unsigned integer
    // can hold, and the row writes the count as a quoted string.
    check(out
            == R"({"subnet":"2001:db8::/64","first_host":"2001:db8::1","last_host":"2001:db8::ffff:ffff:ffff:ffff",)"
               R"("addresses":"18446744073709551616"})"
               "\n",
        "IPv6 split row gave an unexpected answer");
    for (auto _ : state) {
        out.clear();
        row();
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_reverse_zones(benchmark::State& state)
{
    const cidr::Block4 block { 0x0A000000, static_cast<int>(state.range(0)) };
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
    const std::vector<cidr::Block4> blocks = random_blocks(static_cast<std::size_t>(state.range(0)), 8);
    // Non-empty input must cover at least one block, so an empty answer fails the check.
    check(!cidr::aggregate(blocks).empty(), "aggregate gave an unexpected answer");
    for (auto _ : state)
        benchmark::DoNotOptimize(cidr::aggregate(blocks));
    // Recording N lets the library fit how the times grow over the three sizes, together with
    // Complexity() at registration.
    state.SetComplexityN(state.range(0));
}

template<typename F> std::vector<cidr::Block<F>> plan_of(std::size_t count)
{
    // IPv4 plans start at /8; IPv6 plans come from the nesting generator above.
    if constexpr (F::version == 4)
        return random_blocks(count, 8);
    else
        return random_blocks6(count);
}

// `--overlaps` of random blocks of one family, crowded so that most lie inside another: sort and sweep.
template<typename F> void BM_overlaps(benchmark::State& state)
{
    const std::vector<cidr::Block<F>> plan = plan_of<F>(static_cast<std::size_t>(state.range(0)));
    const std::span<const cidr::Block<F>> blocks = plan;
    // A block inside another, then the same block again, then one apart.
    std::vector<cidr::Block<F>> small;
    // The expected overlaps: block 1 lies in block 0 and differs from it; block 2 equals block 1
    // and is reported against block 1, not block 0; block 3 overlaps nothing.
    if constexpr (F::version == 4)
        small = { { 0x0A000000, 8 }, { 0x0A010000, 16 }, { 0x0A010000, 16 }, { 0x0B000000, 8 } };
    else
        small = { { ipv6(0x2001'0db8'0000'0000, 0), 32 }, { ipv6(0x2001'0db8'0001'0000, 0), 48 },
            { ipv6(0x2001'0db8'0001'0000, 0), 48 }, { ipv6(0x2001'0db9'0000'0000, 0), 32 } };
    check(cidr::overlaps(std::span<const cidr::Block<F>>(small))
            == std::vector<cidr::Overlap> { { 1, 0, false }, { 2, 1, true } },
        "overlaps gave an unexpected answer for a small plan");
    const std::vector<cidr::Overlap> found = cidr::overlaps(blocks);
    // On the big plan, every overlap found must name two different blocks, the container must hold
    // the other, and `equal` must match whether the two are the same block.
    check(!found.empty()
            && std::all_of(found.begin(), found.end(),
                [&plan](const cidr::Overlap& overlap) {
                    return overlap.index != overlap.container
                        && cidr::holds(plan[overlap.container], plan[overlap.index])
                        && overlap.equal == (plan[overlap.container] == plan[overlap.index]);
                }),
        "overlaps gave an unexpected answer");
    for (auto _ : state)
        benchmark::DoNotOptimize(cidr::overlaps(blocks));
    state.SetComplexityN(state.range(0));
}

// `--exclude` of the private ranges and 300 random blocks from random networks of one family.
template<typename F> void BM_exclude(benchmark::State& state)
{
    const std::vector<cidr::Block<F>> networks = plan_of<F>(static_cast<std::size_t>(state.range(0)));
    std::vector<cidr::Block<F>> excluded;
    if constexpr (F::version == 4)
        excluded = excluded_blocks();
    else
        excluded = excluded_blocks6();
    // kept is checked once here; the timed loop below calls exclude again on the same inputs.
    const std::vector<cidr::Block<F>> kept = cidr::exclude(networks, excluded);
    // Nothing kept lies in a hole or outside the networks, and the kept blocks are apart and in order.
    const std::vector<cidr::Block<F>> covered = cidr::aggregate(networks);
    const auto within = [&covered](cidr::Block<F> block) {
        // upper_bound finds the first covering block starting after the address; with covered in
        // address order, the one before it is the only one that can hold the block.
        const auto after = std::upper_bound(covered.begin(), covered.end(), block.address,
            [](typename F::Word address, cidr::Block<F> outer) { return address < outer.address; });
        return after != covered.begin() && cidr::holds(*(after - 1), block);
    };
    // The last test looks for a neighbouring pair where the first block's last address reaches the
    // next one's start; finding none means the kept blocks are sorted and disjoint.
    check(!kept.empty()
            && std::all_of(kept.begin(), kept.end(),
                [&](cidr::Block<F> block) {
                    // A kept block may neither lie in a hole nor contain one.
                    return std::none_of(excluded.begin(), excluded.end(), [block](cidr::Block<F> hole) {
                        return cidr::holds(hole, block) || cidr::holds(block, hole);
                    }) && within(block);
                })
            && std::adjacent_find(kept.begin(), kept.end(),
                   [](cidr::Block<F> a, cidr::Block<F> b) { return cidr::last_of(a) >= b.address; })
                == kept.end(),
        "exclude gave an unexpected answer");
    for (auto _ : state)
        benchmark::DoNotOptimize(cidr::exclude(networks, excluded));
    state.SetComplexityN(state.range(0));
}

}

BENCHMARK(BM_read_block);
BENCHMARK(BM_read_block6);
BENCHMARK(BM_append_dotted);
BENCHMARK(BM_append_ipv6);
BENCHMARK(BM_address_type);
BENCHMARK(BM_print_json_line);
BENCHMARK(BM_print_json_line6);
BENCHMARK(BM_print_text_block);
BENCHMARK(BM_split_json_row);
BENCHMARK(BM_split_json_row6);
BENCHMARK(BM_reverse_zones)->Arg(1)->Arg(8)->Arg(26);
// RangeMultiplier 10 over 10,000 to 1,000,000 runs three sizes, 10k, 100k and 1M, timed in
// milliseconds.
BENCHMARK(BM_aggregate)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_overlaps<cidr::Ipv4>)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_overlaps<cidr::Ipv6>)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_exclude<cidr::Ipv4>)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_exclude<cidr::Ipv6>)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

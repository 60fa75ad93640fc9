#include "cidr/host_plan.h"

#include "cidr/range_blocks.h"

#include <algorithm>
#include <numeric>

namespace kestrin::cidr {

template<typename F> std::optional<int> host_bits_for(std::uint64_t hosts)
{
    constexpr uint128 unusable = F::has_broadcast ? 2 : 1;
    for (int bits = 2; bits <= F::bits && bits <= 65; ++bits) {
        if ((uint128 { 1 } << bits) - unusable >= hosts)
            return bits;
    }
    return std::nullopt;
}

template<typename F>
std::variant<HostPlan<F>, NoRoom> plan_hosts(Block<F> network, std::span<const std::uint64_t> counts)
{
    using Word = typename F::Word;
    const Block<F> whole = network_of(network);
    const int room_bits = size_bits(whole);
    std::vector<int> host_bits(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i)
        host_bits[i] = host_bits_for<F>(counts[i]).value_or(F::bits + 1);

    std::vector<std::size_t> order(counts.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::stable_sort(
        order.begin(), order.end(), [&host_bits](std::size_t a, std::size_t b) { return host_bits[a] > host_bits[b]; });

    // Largest first, every block is aligned where the one before it ended, so the lowest free address is
    // always the end of what is placed so far. Offsets count from the network's first address, and the last
    // one is kept apart from a count, which would not fit a word for the whole space.
    HostPlan<F> plan;
    plan.subnets.reserve(counts.size());
    const Word last_offset = low_ones<Word>(room_bits);
    Word offset = 0;
    bool full = false;
    for (const std::size_t i : order) {
        if (full || host_bits[i] > room_bits || low_ones<Word>(host_bits[i]) > last_offset - offset)
            return NoRoom { i };
        plan.subnets.push_back({ counts[i], Block<F> { whole.address + offset, F::bits - host_bits[i] } });
        const Word block_last = offset + low_ones<Word>(host_bits[i]);
        full = block_last == last_offset;
        offset = block_last + 1;
    }
    if (!full)
        plan.free = blocks_in_range<F>(whole.address + offset, whole.address + last_offset);
    return plan;
}

template std::optional<int> host_bits_for<Ipv4>(std::uint64_t);
template std::optional<int> host_bits_for<Ipv6>(std::uint64_t);
template std::variant<HostPlan<Ipv4>, NoRoom> plan_hosts(Block4, std::span<const std::uint64_t>);
template std::variant<HostPlan<Ipv6>, NoRoom> plan_hosts(Block6, std::span<const std::uint64_t>);

} // namespace kestrin::cidr

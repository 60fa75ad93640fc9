#include "cidr/host_plan.h"

#include "cidr/range_blocks.h"

#include <algorithm>
#include <numeric>

namespace kestrin::cidr {

std::optional<int> host_bits_for(std::uint64_t hosts)
{
    for (int bits = 2; bits <= 32; ++bits) {
        if ((std::uint64_t { 1 } << bits) - 2 >= hosts)
            return bits;
    }
    return std::nullopt;
}

std::variant<HostPlan, NoRoom> plan_hosts(Block network, std::span<const std::uint64_t> counts)
{
    const Block whole = network_of(network);
    const int room_bits = 32 - whole.length;
    std::vector<int> host_bits(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i)
        host_bits[i] = host_bits_for(counts[i]).value_or(33);

    std::vector<std::size_t> order(counts.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::stable_sort(
        order.begin(), order.end(), [&host_bits](std::size_t a, std::size_t b) { return host_bits[a] > host_bits[b]; });

    // Largest first, every block is aligned where the one before it ended, so the lowest free address is
    // always the end of what is placed so far.
    HostPlan plan;
    plan.subnets.reserve(counts.size());
    const std::uint64_t end = std::uint64_t { whole.address } + address_count(whole.length);
    std::uint64_t next = whole.address;
    for (const std::size_t i : order) {
        if (host_bits[i] > room_bits || next + (std::uint64_t { 1 } << host_bits[i]) > end)
            return NoRoom { i };
        plan.subnets.push_back({ counts[i], Block { static_cast<std::uint32_t>(next), 32 - host_bits[i] } });
        next += std::uint64_t { 1 } << host_bits[i];
    }
    if (next < end)
        plan.free = blocks_in_range(static_cast<std::uint32_t>(next), static_cast<std::uint32_t>(end - 1));
    return plan;
}

} // namespace kestrin::cidr

#include "cidr/reverse_dns.h"

#include "cidr/block_text.h"

#include <algorithm>

namespace kestrin::cidr {

namespace {

    constexpr std::string_view arpa = "in-addr.arpa";

    // The first `octets` octets of an address, last first, each followed by a dot.
    void append_reversed_octets(std::string& out, std::uint32_t address, int octets)
    {
        for (int i = octets - 1; i >= 0; --i) {
            append_decimal(out, (address >> (24 - 8 * i)) & 0xFF);
            out += '.';
        }
    }

    // Whole octets a zone is named by: 1 for /1../8, 2 for /9../16, 3 beyond.
    int zone_octets(int length)
    {
        return std::clamp((length + 7) / 8, 1, 3);
    }

}

void append_reverse_pointer(std::string& out, std::uint32_t address)
{
    append_reversed_octets(out, address, 4);
    out += arpa;
}

std::uint32_t reverse_zone_count(Block block)
{
    return block.length > 24 ? 1 : std::uint32_t { 1 } << (8 * zone_octets(block.length) - block.length);
}

void append_reverse_zone(std::string& out, Block block, std::uint32_t index)
{
    const std::uint32_t subnet = subnet_of(block);
    if (block.length > 24) {
        append_decimal(out, subnet & 0xFF);
        out += '/';
        append_decimal(out, static_cast<std::uint64_t>(block.length));
        out += '.';
        append_reversed_octets(out, subnet, 3);
    } else {
        const int octets = zone_octets(block.length);
        append_reversed_octets(out, subnet + (index << (32 - 8 * octets)), octets);
    }
    out += arpa;
}

std::string reverse_pointer(std::uint32_t address)
{
    std::string name;
    append_reverse_pointer(name, address);
    return name;
}

std::vector<std::string> reverse_zones(Block block)
{
    std::vector<std::string> zones(reverse_zone_count(block));
    for (std::uint32_t i = 0; i < zones.size(); ++i)
        append_reverse_zone(zones[i], block, i);
    return zones;
}

} // namespace kestrin::cidr

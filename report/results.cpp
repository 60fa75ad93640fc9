/*
 * Computes the IPv4 results the window would show for a block, as texts and optional counts, and
 * pairs an IPv6 block with its zone. The class number of the first octet fixes how many bits of
 * the mask length lie past the class's natural mask. A negative count of such bits marks a
 * supernet: its counts stay empty and its mask kind is supernetting.
 */
#include "report/results.h"

#include "cidr/block_text.h"
#include "report/address_class.h"

#include <algorithm>

namespace kestrin {

namespace {

    // 2^bits - 2, or 0 where that is negative, as the window counts subnets and hosts.
    std::int64_t largest_count(int bits)
    {
        // bits 0 gives -1, raised to 0; bits 1 gives 0; bits 8 gives 254.
        return std::max<std::int64_t>((std::int64_t { 1 } << bits) - 2, 0);
    }

    std::string_view mask_kind_of(cidr::Block4 block, int subnet_bits, int class_number)
    {
        if (subnet_bits < 0)
            return mask_kind::supernetting;
        if (subnet_bits == 0)
            return mask_kind::subnetting;
        // With class number 3 and subnet_bits 2, this is 0xC0000000 >> 24 = 0xC0. An address
        // ending in .64 has field 0x40, neither all ones nor zero, so it is subnetting.
        const std::uint32_t field_mask = cidr::mask_of<cidr::Ipv4>(subnet_bits) >> (8 * class_number);
        const std::uint32_t field = block.address & field_mask;
        if (field == field_mask)
            return mask_kind::all_ones;
        return field == 0 ? mask_kind::all_zeros : mask_kind::subnetting;
    }

}

Results4 results_for(cidr::Block4 block)
{
    // Only the first octet decides the class, passed to classify unrounded as a double.
    const AddressClass address_class = classify(static_cast<double>(block.address >> 24));
    const int subnet_bits = block.length - 8 * address_class.number;
    const cidr::HostRange<cidr::Ipv4> hosts = cidr::host_range(block);

    Results4 results;
    results.block = block;
    results.address = cidr::dotted(block.address);
    results.mask_length = block.length;
    results.class_text = address_class.text;
    results.mask = cidr::dotted(cidr::mask_of<cidr::Ipv4>(block.length));
    // Counts are set only outside a supernet; otherwise they stay empty, and the printers write 无
    // for them.
    if (subnet_bits >= 0) {
        results.subnet_bits = subnet_bits;
        results.host_bits = 32 - block.length;
        results.max_subnets = largest_count(subnet_bits);
        results.max_hosts = largest_count(32 - block.length);
    }
    results.subnet = cidr::dotted(cidr::subnet_of(block));
    results.broadcast = cidr::dotted(cidr::broadcast_of(block));
    results.first_host = cidr::dotted(hosts.first);
    results.last_host = cidr::dotted(hosts.last);
    results.mask_kind = mask_kind_of(block, subnet_bits, address_class.number);
    return results;
}

Results6 results_for(cidr::Block6 block, std::string_view zone)
{
    return { block, std::string(zone) };
}

} // namespace kestrin

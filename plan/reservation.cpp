/*
 * Keeps each reservation rule's facts in one table indexed by the enum's value, and derives from
 * it the file and menu names, the smallest allowed block, the reserved count and the usable range.
 * IPv4 reads its lengths and reserved counts from the table; IPv6 allows /128 under the standard
 * rule and /64 under any cloud rule, with one reserved address either way. The templates are
 * instantiated here for both families.
 */
#include "plan/reservation.h"

#include <stdexcept>
#include <string>

namespace kestrin::plan {

namespace {

    struct RuleFacts {
        std::string_view file_name;
        std::string_view menu_name;
        int smallest_ipv4; // the longest IPv4 length
        int reserved_low; // IPv4 addresses kept at the start of a block
        int reserved_high; // and at its end
    };

    // Rows must follow the enum's order, since facts_of indexes the table by the enum value.
    constexpr std::array<RuleFacts, 5> facts { {
        { "standard", "标准", 32, 1, 1 },
        { "aws", "AWS", 28, 4, 1 },
        { "azure", "Azure", 29, 4, 1 },
        { "gcp", "GCP", 29, 2, 2 },
        { "oci", "OCI", 30, 2, 1 },
    } };

    const RuleFacts& facts_of(Reservation rule)
    {
        return facts[static_cast<std::size_t>(rule)];
    }

} // namespace

std::string_view file_name(Reservation rule)
{
    return facts_of(rule).file_name;
}

std::optional<Reservation> read_reservation(std::string_view text)
{
    // An exact comparison over the five file names, so text such as "AWS" gives nothing.
    for (const Reservation rule : reservations) {
        if (file_name(rule) == text)
            return rule;
    }
    return std::nullopt;
}

std::string_view menu_name(Reservation rule)
{
    return facts_of(rule).menu_name;
}

template<cidr::Family F> int smallest_length(Reservation rule)
{
    if constexpr (F::version == 4)
        return facts_of(rule).smallest_ipv4;
    else
        return rule == Reservation::standard ? 128 : 64;
}

template<cidr::Family F> int reserved_count(Reservation rule, int length)
{
    // Only the standard rule reaches the last two lengths, where every address is a host.
    if (length >= F::bits - 1)
        return 0;
    // Both ends count in IPv4: AWS on a /24 keeps 4 + 1 = 5, leaving 251 hosts.
    if constexpr (F::version == 4)
        return facts_of(rule).reserved_low + facts_of(rule).reserved_high;
    else
        return 1;
}

template<cidr::Family F> Usable<F> usable(Reservation rule, cidr::Block<F> block)
{
    // A length below zero or past the rule's smallest throws: a /29 under AWS, whose smallest is
    // /28, is refused.
    if (block.length < 0 || block.length > smallest_length<F>(rule))
        throw std::invalid_argument(
            "a /" + std::to_string(block.length) + " block under the " + std::string { file_name(rule) } + " rule");
    Usable<F> range;
    if constexpr (F::version == 4) {
        const cidr::HostRange<F> hosts = cidr::host_range(block);
        // A /31 or /32 takes host_range's ends instead of the table's offsets.
        if (block.length >= F::bits - 1) {
            range.first = hosts.first;
            range.last = hosts.last;
        } else {
            range.first = cidr::subnet_of(block) + static_cast<std::uint32_t>(facts_of(rule).reserved_low);
            range.last = cidr::last_of(block) - static_cast<std::uint32_t>(facts_of(rule).reserved_high);
        }
    } else {
        // The block's network is taken first, so host bits in the given block do not change the
        // range.
        const cidr::HostRange<F> hosts = cidr::host_range(cidr::network_of(block));
        range.first = hosts.first;
        range.last = hosts.last;
    }
    // The + 1 is done in AddressCount, so a span covering all 2^128 IPv6 addresses does not wrap
    // to zero.
    range.count = AddressCount { cidr::uint128 { range.last - range.first } } + AddressCount { 1 };
    return range;
}

// Explicit instantiations, since the template definitions live only in this file.
template int smallest_length<cidr::Ipv4>(Reservation);
template int smallest_length<cidr::Ipv6>(Reservation);
template int reserved_count<cidr::Ipv4>(Reservation, int);
template int reserved_count<cidr::Ipv6>(Reservation, int);
template Usable<cidr::Ipv4> usable(Reservation, cidr::Block4);
template Usable<cidr::Ipv6> usable(Reservation, cidr::Block6);

} // namespace kestrin::plan

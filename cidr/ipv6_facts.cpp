/*
 * Reads facts held in an IPv6 address's own bits, each by shifting and masking the 128-bit value:
 * the embedded IPv4 address of four tunnelling and translation forms, a multicast scope name, and
 * a MAC address recovered from an interface identifier. Each function returns nothing when the
 * address's pattern does not match.
 */
#include "cidr/ipv6_facts.h"

namespace kestrin::cidr {

namespace {

    // The cast keeps only the 32 bits that start `shift` bits up, so one helper reads any aligned
    // 32-bit field.
    std::uint32_t bits_at(uint128 address, int shift)
    {
        return static_cast<std::uint32_t>(address >> shift);
    }

}

std::optional<EmbeddedIpv4> embedded_ipv4(uint128 address)
{
    const auto top = static_cast<std::uint16_t>(address >> 112);
    // Everything above bit 32 must be exactly 0xFFFF: 80 zero bits, then ffff.
    if ((address >> 32) == 0xFFFF)
        return EmbeddedIpv4 { "ipv4-mapped", bits_at(address, 0), 0, 0, 0 };
    // The top 32 bits are 0064:ff9b and the next 64 are zero; only the low 32 bits are free.
    if ((address >> 32) == (uint128 { 0x0064'FF9B } << 64))
        return EmbeddedIpv4 { "nat64", bits_at(address, 0), 0, 0, 0 };
    // In 6to4 the IPv4 address follows the 2002 prefix, in bits 80..111.
    if (top == 0x2002)
        return EmbeddedIpv4 { "6to4", bits_at(address, 80), 0, 0, 0 };
    // Teredo, 2001::/32: the server, the flags, then the client's port and address, each bit inverted.
    if ((address >> 96) == 0x2001'0000) {
        // The server sits in bits 64..95 and the flags in 48..63, both as they are; the client
        // address and port are inverted back.
        return EmbeddedIpv4 { "teredo", ~bits_at(address, 0), bits_at(address, 64),
            static_cast<std::uint16_t>(~bits_at(address, 32)), static_cast<std::uint16_t>(bits_at(address, 48)) };
    }
    return std::nullopt;
}

std::optional<MulticastScope> multicast_scope(uint128 address)
{
    if ((address >> 120) != 0xFF)
        return std::nullopt;
    // The scope is the low nibble of the second byte, so `value` is always 0..15 and indexes
    // `names` within bounds.
    const unsigned value = static_cast<unsigned>(address >> 112) & 0xF;
    constexpr std::array<std::string_view, 16> names { "reserved", "interface-local", "link-local", "realm-local",
        "admin-local", "site-local", "unassigned", "unassigned", "organization-local", "unassigned", "unassigned",
        "unassigned", "unassigned", "unassigned", "global", "reserved" };
    return MulticastScope { value, names[value] };
}

std::optional<std::array<std::uint8_t, 6>> interface_mac(uint128 address)
{
    const auto identifier = static_cast<std::uint64_t>(address);
    // Bytes 3 and 4 of the identifier, counted from its top, must be ff and fe.
    if (((identifier >> 24) & 0xFFFF) != 0xFFFE)
        return std::nullopt;
    // Byte 0 is the identifier's top byte, byte 7 its lowest.
    const auto byte = [identifier](int index) { return static_cast<std::uint8_t>(identifier >> (56 - 8 * index)); };
    // Bytes 3 and 4, the inserted ff:fe, are skipped, and 0x02 in the first byte flips the
    // universal/local bit.
    return std::array<std::uint8_t, 6> { static_cast<std::uint8_t>(byte(0) ^ 0x02), byte(1), byte(2), byte(5), byte(6),
        byte(7) };
}

} // namespace kestrin::cidr

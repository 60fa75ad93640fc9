// What an IPv6 address says of itself beyond its block: the IPv4 address embedded in it (IPv4-mapped, 6to4,
// Teredo with its server, port and flags as RFC 4380 obscures them, NAT64 in the well-known prefix), the
// scope of a multicast address (RFC 4291, RFC 7346), and the MAC address inside a modified EUI-64 interface
// identifier (RFC 4291 appendix A). Pure functions of the address; the report writes them.
#pragma once

#include "cidr/family.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrin::cidr {

struct EmbeddedIpv4 {
    std::string_view kind; // "ipv4-mapped", "6to4", "teredo", "nat64"
    std::uint32_t ipv4 { 0 }; // the client's address, for Teredo
    // Teredo only.
    std::uint32_t server { 0 };
    std::uint16_t port { 0 };
    std::uint16_t flags { 0 };

    friend bool operator==(const EmbeddedIpv4&, const EmbeddedIpv4&) = default;
};

[[nodiscard]] std::optional<EmbeddedIpv4> embedded_ipv4(uint128 address);

struct MulticastScope {
    unsigned value { 0 }; // the scope field, 0..15
    std::string_view name; // "link-local", "global", …, "unassigned"

    friend bool operator==(const MulticastScope&, const MulticastScope&) = default;
};

// The scope of an address in ff00::/8; nothing for any other.
[[nodiscard]] std::optional<MulticastScope> multicast_scope(uint128 address);

// The MAC address of an interface identifier "xxxx:xxff:fexx:xxxx", its universal/local bit flipped back;
// nothing for an identifier without ff:fe in its middle.
[[nodiscard]] std::optional<std::array<std::uint8_t, 6>> interface_mac(uint128 address);

} // namespace kestrin::cidr

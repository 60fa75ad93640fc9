// What an address is for, from the IANA special-purpose address registries of both families: private,
// shared, loopback, documentation, … or public (IPv4); loopback, unique-local, documentation, teredo, … or
// public within 2000::/3, reserved elsewhere (IPv6). The most specific block decides (255.255.255.255 is
// the limited broadcast, not merely reserved; 2001::/32 is Teredo, not merely an IETF protocol block).
#pragma once

#include "cidr/block.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace kestrin::cidr {

struct AddressType {
    std::string_view name; // "private", "shared", …, "public"
    std::string_view rfc; // "RFC 1918"; empty for a public address
    std::string_view chinese_name; // "私有地址"
};

template<typename F> struct SpecialBlock {
    Block<F> block;
    AddressType type;
};

// A registry's blocks, most specific first. Every IPv4 address outside them is public; the IPv6 list ends
// with the global unicast space, 2000::/3 (public), and the whole space (reserved), so none is outside.
template<typename F> [[nodiscard]] std::span<const SpecialBlock<F>> special_blocks();
template<> [[nodiscard]] std::span<const SpecialBlock<Ipv4>> special_blocks<Ipv4>();
template<> [[nodiscard]] std::span<const SpecialBlock<Ipv6>> special_blocks<Ipv6>();

[[nodiscard]] const AddressType& address_type_of(std::uint32_t address);
[[nodiscard]] const AddressType& address_type_of(uint128 address);

} // namespace kestrin::cidr

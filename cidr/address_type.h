// What an address is for, from the IANA IPv4 special-purpose address registry and the multicast block:
// private, shared, loopback, documentation, … or public. The most specific block decides
// (255.255.255.255 is the limited broadcast, not merely reserved).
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

struct SpecialBlock {
    Block block;
    AddressType type;
};

// The registry's blocks, most specific first; every address outside them is public.
[[nodiscard]] std::span<const SpecialBlock> special_blocks();

[[nodiscard]] const AddressType& address_type_of(std::uint32_t address);

} // namespace kestrin::cidr

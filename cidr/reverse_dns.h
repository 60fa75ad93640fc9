// Reverse DNS names under in-addr.arpa: the pointer name of one address, and the zones that delegate a
// block, by whole octets up to /24 and by the classless names of RFC 2317 beyond. Names have no final dot.
#pragma once

#include "cidr/block.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrin::cidr {

// "77.1.168.192.in-addr.arpa" for 192.168.1.77.
void append_reverse_pointer(std::string& out, std::uint32_t address);

// The zones of the block's network: for /1../8 one "A.in-addr.arpa" per first octet it spans, for /9../16
// one "B.A.in-addr.arpa" per pair, for /17../24 one "C.B.A.in-addr.arpa" per triple, and for /25../32 the
// one classless "D/n.C.B.A.in-addr.arpa", D being the last octet of the subnet address.
[[nodiscard]] std::uint32_t reverse_zone_count(Block block);
void append_reverse_zone(std::string& out, Block block, std::uint32_t index);

[[nodiscard]] std::string reverse_pointer(std::uint32_t address);
[[nodiscard]] std::vector<std::string> reverse_zones(Block block);

} // namespace kestrin::cidr

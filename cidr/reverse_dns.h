// Reverse DNS names: the pointer name of one address and the zones that delegate a block, by whole octets
// under in-addr.arpa and by nibbles under ip6.arpa. Names have no final dot.
//
// IPv4: "in-addr.arpa" itself for 0.0.0.0/0, for /1../8 one "A.in-addr.arpa" per first octet the block
// spans, for /9../16 one "B.A.in-addr.arpa" per pair, for /17../24 one "C.B.A.in-addr.arpa" per triple, and
// for /25../32 the one classless name of RFC 2317, "D/n.C.B.A.in-addr.arpa", D being the last octet of the
// subnet address.
// IPv6: one zone of n/4 nibbles where n is a multiple of 4 ("ip6.arpa" itself for ::/0), otherwise the
// 2^(4 - n mod 4) zones one nibble deeper that together delegate the block.
#pragma once

#include "cidr/block.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::cidr {

// "77.1.168.192.in-addr.arpa" for 192.168.1.77; "1.0.0.0. … .8.b.d.0.1.0.0.2.ip6.arpa" for 2001:db8::1.
template<typename F> void append_reverse_pointer(std::string& out, typename F::Word address);
inline void append_reverse_pointer(std::string& out, std::uint32_t address)
{
    append_reverse_pointer<Ipv4>(out, address);
}

// The zones of the block's network, counted from 0.
template<typename F> [[nodiscard]] std::uint32_t reverse_zone_count(Block<F> block);
template<typename F> void append_reverse_zone(std::string& out, Block<F> block, std::uint32_t index);
// Every zone, each between two `quote`s, `separator` between two zones.
template<typename F>
void append_reverse_zones(std::string& out, Block<F> block, std::string_view quote, std::string_view separator);

[[nodiscard]] std::string reverse_pointer(std::uint32_t address);
template<typename F> [[nodiscard]] std::vector<std::string> reverse_zones(Block<F> block);

} // namespace kestrin::cidr

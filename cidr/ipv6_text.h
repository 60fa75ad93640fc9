// IPv6 addresses as text: read in every form of RFC 4291 section 2.2 (upper or lower case, leading zeros in
// a group, "::" once for one or more zero groups anywhere, a dotted IPv4 tail in the last 32 bits), written
// as RFC 5952 recommends (lower case, no leading zeros, the longest run of two or more zero groups as "::",
// the first of equal runs, dotted only for an IPv4-mapped address), and written out in full. The C
// library's inet_ntop is not used: it writes "::192.0.2.1" but "::ffff:0:192.0.2.1" in hex. Prefix lengths,
// zones and the IPv4 forms are block_text.h's.
#pragma once

#include "cidr/block_fault.h"
#include "cidr/family.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrin::cidr {

// The address that `text` is exactly, or the first fault in it: a second "::", a group of five digits or
// none, other than eight groups, or a dotted tail that is not four plain octets at the end. A dotted part with
// a leading zero ("::ffff:01.2.3.4") is refused, as an octal reading would be ambiguous.
[[nodiscard]] Reading<uint128> read_ipv6(std::string_view text);

// "2001:db8::1", "::ffff:192.0.2.1".
void append_ipv6(std::string& out, uint128 address);
// The eight groups of four digits: "2001:0db8:0000:0000:0000:0000:0000:0001".
void append_ipv6_full(std::string& out, uint128 address);

[[nodiscard]] std::string ipv6_text(uint128 address);

// An IPv4-mapped address (::ffff:0:0/96), written with a dotted tail.
[[nodiscard]] constexpr bool is_ipv4_mapped(uint128 address)
{
    return (address >> 32) == 0xFFFF;
}

} // namespace kestrin::cidr

// The results for one address as other tools read them: labelled lines for people, or one JSON object on
// one line for scripts, every address written compactly ("192.168.1.64", "192.168.1.64/26", "2001:db8::1").
// Both add what the window does not show: the wildcard, size, hexadecimal and integer forms, the address
// type and the reverse names, and for IPv6 the full form, the zone, an embedded IPv4 address, a multicast
// scope and the MAC address of an interface identifier. One printer of each kind serves both families.
// Computes no result of the window's; results.h and the window do.
#pragma once

#include "report/results.h"

#include <cstdint>
#include <string>

namespace kestrin {

// One result a line, each labelled with its word from labels.h followed by ": "; UTF-8, every line ending
// in a line break. For 192.168.1.77 with mask length 26:
//
//   主机 IP: 192.168.1.77/26                  the address and the mask length
//   地址类别: C 类地址                         the class
//   子网掩码: 255.255.255.192
//   子网位: 2                                  each count is 无 where the window shows none (a supernet)
//   主机位: 6
//   子网最多: 2
//   主机最多: 62
//   子网: 192.168.1.64/26                      the subnet address and the mask length
//   广播地址: 192.168.1.127
//   当前主机范围: 192.168.1.65 到 192.168.1.126
//   掩码类型: Subnetting                       the mask kind or the subnet warning
//   通配符掩码: 0.0.0.63
//   地址数: 64                                 the addresses in the block, 2^(32 - mask length)
//   十六进制地址: 0xC0A8014D
//   十六进制掩码: 0xFFFFFFC0
//   整数地址: 3232235853
//   地址类型: 私有地址 (RFC 1918)              from the special-purpose registry; 公网地址 without an RFC
//   反向解析名: 77.1.168.192.in-addr.arpa
//   反向区域: 64/26.1.168.192.in-addr.arpa     several zones are separated by blanks
//
// An IPv6 address has no lines for what it has no such thing as (class, subnet bits, the largest numbers
// of subnets and hosts, broadcast, mask kind), and ends with 完整地址, then 区域, 内嵌 IPv4, 组播范围 and
// 接口 MAC where it has them.
template<typename F> void append_results_text(std::string& out, const Results<F>& results);

// The same results as one JSON object on one line, keys in this order, for both families:
//   "address" "192.168.1.77", "mask_length" 26, "cidr" "192.168.1.77/26", "class" "C 类地址",
//   "mask" "255.255.255.192", "subnet_bits" 2, "host_bits" 6, "max_subnets" 2, "max_hosts" 62,
//   "subnet" "192.168.1.64", "broadcast" "192.168.1.127", "first_host" "192.168.1.65",
//   "last_host" "192.168.1.126", "mask_kind" "Subnetting", "wildcard" "0.0.0.63", "addresses" 64,
//   "address_hex" "0xC0A8014D", "mask_hex" "0xFFFFFFC0", "address_int" 3232235853, "type" "private",
//   "type_rfc" "RFC 1918", "reverse_pointer" "77.1.168.192.in-addr.arpa",
//   "reverse_zones" ["64/26.1.168.192.in-addr.arpa"], "version" 4, "address_full" null, "zone" null,
//   "embedded_ipv4" null, "multicast_scope" null, "interface_mac" null.
// The four counts are numbers, or null where the window shows none; "type_rfc" is null for a public
// address. For IPv6, "class", "subnet_bits", "max_subnets", "max_hosts", "broadcast" and "mask_kind" are
// null, "addresses" and "address_int" are decimal strings (exact beyond 2^53, where a JSON reader's double
// would round), "address_full" gives the eight groups, "zone" the zone or null, "embedded_ipv4" an object
// {"kind", "ipv4"} (Teredo adds "server", "port" and "flags"), "multicast_scope" {"value", "name"}, and
// "interface_mac" "xx:xx:xx:xx:xx:xx", each null where there is none.
template<typename F> void append_results_json(std::string& out, const Results<F>& results);

// The text report's line for the address type, without its line break: "地址类型: 私有地址 (RFC 1918)",
// "地址类型: 公网地址".
[[nodiscard]] std::string address_type_line(std::uint32_t address);

} // namespace kestrin

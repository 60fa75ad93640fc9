// The results for one address as other tools read them: labelled lines for people, or one JSON object on
// one line for scripts, every address written compactly ("192.168.1.64", "192.168.1.64/26"). The window's
// report reads the cells that the recalculation wrote, so it always says what the window shows; the
// command line computes the same results from plain integers, for speed, and the tests hold the two equal.
#pragma once

#include "cidr/block.h"
#include "window/window_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

struct Results {
    // As the window shows them; a count is nothing where the window shows none (a supernet).
    std::string address;
    std::optional<std::int64_t> mask_length;
    std::string class_text;
    std::string mask;
    std::optional<std::int64_t> subnet_bits;
    std::optional<std::int64_t> host_bits;
    std::optional<std::int64_t> max_subnets;
    std::optional<std::int64_t> max_hosts;
    std::string subnet;
    std::string broadcast;
    std::string first_host;
    std::string last_host;
    std::string mask_kind;
    // The address and the mask length as numbers: the wildcard, size, hexadecimal and integer forms, the
    // address type and the reverse names follow from these.
    cidr::Block block;

    friend bool operator==(const Results&, const Results&) = default;
};

// What the window shows.
[[nodiscard]] Results results_of(const WindowModel& model);

// The address the window uses, results_of(model).block.address: the host-bit cells as the recalculation reads
// them, without blanks at their ends and completed with zeros to eight digits.
[[nodiscard]] std::uint32_t window_address(const WindowModel& model);

// The text report's line for the address type, without its line break: "地址类型: 私有地址 (RFC 1918)",
// "地址类型: 公网地址".
[[nodiscard]] std::string address_type_line(std::uint32_t address);

// What the window shows for this address typed in with this mask length (1..32), computed without one.
[[nodiscard]] Results results_for(cidr::Block block);

// One result a line, each labelled with the window's own caption (without its padding blanks and colons)
// followed by ": "; UTF-8, every line ending in a line break. For 192.168.1.77 with mask length 26:
//
//   主机 IP: 192.168.1.77/26                  the address, from the host octet cells, and the mask length
//   地址类别: C 类地址                         the class (the window gives it no caption)
//   子网掩码: 255.255.255.192
//   子网位: 2                                  each count is 无 where the window shows none (a supernet)
//   主机位: 6
//   子网最多: 2
//   主机最多: 62
//   子网: 192.168.1.64/26                      the subnet address and the mask length
//   广播地址: 192.168.1.127
//   当前主机范围: 192.168.1.65 到 192.168.1.126
//   掩码类型: Subnetting                       the mask kind or the subnet warning (no caption either)
//   通配符掩码: 0.0.0.63
//   地址数: 64                                 the addresses in the block, 2^(32 - mask length)
//   十六进制地址: 0xC0A8014D
//   十六进制掩码: 0xFFFFFFC0
//   整数地址: 3232235853
//   地址类型: 私有地址 (RFC 1918)              from the special-purpose registry; 公网地址 without an RFC
//   反向解析名: 77.1.168.192.in-addr.arpa
//   反向区域: 64/26.1.168.192.in-addr.arpa     several zones are separated by blanks
void append_results_text(std::string& out, const Results& results);

// The same results as one JSON object on one line, keys in this order:
//   "address" "192.168.1.77", "mask_length" 26, "cidr" "192.168.1.77/26", "class" "C 类地址",
//   "mask" "255.255.255.192", "subnet_bits" 2, "host_bits" 6, "max_subnets" 2, "max_hosts" 62,
//   "subnet" "192.168.1.64", "broadcast" "192.168.1.127", "first_host" "192.168.1.65",
//   "last_host" "192.168.1.126", "mask_kind" "Subnetting", "wildcard" "0.0.0.63", "addresses" 64,
//   "address_hex" "0xC0A8014D", "mask_hex" "0xFFFFFFC0", "address_int" 3232235853, "type" "private",
//   "type_rfc" "RFC 1918", "reverse_pointer" "77.1.168.192.in-addr.arpa",
//   "reverse_zones" ["64/26.1.168.192.in-addr.arpa"].
// The four counts are numbers, or null where the window shows none; "type_rfc" is null for a public address.
void append_results_json(std::string& out, const Results& results);

[[nodiscard]] std::string results_text(const WindowModel& model);
[[nodiscard]] std::string results_json(const WindowModel& model);

// A dotted address as the window shows it (" 192. 168. 1. 64") without its blanks ("192.168.1.64").
[[nodiscard]] std::string compact_address(std::string_view dotted);

} // namespace kestrin

// The window's results as other tools read them: one labelled result a line, or one JSON object, with
// every address written compactly ("192.168.1.64", "192.168.1.64/26"). Reads the cells that the
// recalculation wrote and computes nothing of its own, so it always says what the window shows.
#pragma once

#include "window/window_model.h"

#include <string>
#include <string_view>

namespace kestrin {

// The results, one per line, each labelled with the window's own caption (without its padding blanks and
// colons) followed by ": "; UTF-8, every line ending in a line break. For 192.168.1.77 with mask length 26:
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
[[nodiscard]] std::string results_text(const WindowModel& model);

// The same results as one JSON object, keys in this order, ending in a line break:
//   "address" "192.168.1.77", "mask_length" 26, "cidr" "192.168.1.77/26", "class" "C 类地址",
//   "mask" "255.255.255.192", "subnet_bits" 2, "host_bits" 6, "max_subnets" 2, "max_hosts" 62,
//   "subnet" "192.168.1.64", "broadcast" "192.168.1.127", "first_host" "192.168.1.65",
//   "last_host" "192.168.1.126", "mask_kind" "Subnetting".
// The four counts are JSON numbers, or null where the window shows none; the texts are UTF-8 strings.
[[nodiscard]] std::string results_json(const WindowModel& model);

// A dotted address as the window shows it (" 192. 168. 1. 64") without its blanks ("192.168.1.64").
[[nodiscard]] std::string compact_address(std::string_view dotted);

} // namespace kestrin

// The words that name each result, in one table: the report's lines are labelled with them, and the
// window's captions are made of them (window/layout.cpp spaces and pads them to fit their labels), so that
// the window and the command line always say the same thing. Holds words only, no layout.
#pragma once

#include <string_view>

namespace kestrin {

struct ResultLabels {
    std::string_view address = "主机 IP";
    std::string_view class_text = "地址类别";
    std::string_view mask = "子网掩码";
    std::string_view subnet_bits = "子网位";
    std::string_view host_bits = "主机位";
    std::string_view max_subnets = "子网最多";
    std::string_view max_hosts = "主机最多";
    std::string_view subnet = "子网";
    std::string_view broadcast = "广播地址";
    std::string_view host_range = "当前主机范围";
    std::string_view mask_kind = "掩码类型";
    std::string_view wildcard = "通配符掩码";
    std::string_view addresses = "地址数";
    std::string_view address_hex = "十六进制地址";
    std::string_view mask_hex = "十六进制掩码";
    std::string_view address_int = "整数地址";
    std::string_view type = "地址类型";
    std::string_view reverse_pointer = "反向解析名";
    std::string_view reverse_zones = "反向区域";
    // IPv6 only.
    std::string_view address_full = "完整地址";
    std::string_view zone = "区域";
    std::string_view embedded_ipv4 = "内嵌 IPv4";
    std::string_view multicast_scope = "组播范围";
    std::string_view interface_mac = "接口 MAC";
};

inline constexpr ResultLabels result_labels {};

// What the text report says where the window shows nothing (the counts of a supernet), and the word
// between the ends of a host range.
inline constexpr std::string_view nothing_shown = "无";
inline constexpr std::string_view range_separator = "到";

} // namespace kestrin

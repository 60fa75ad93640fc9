/*
 * Maps each BlockFault to the Chinese words shown for it, with one case per enumerator, and throws
 * for any other value.
 */
#include "cidr/block_fault.h"

#include <stdexcept>
#include <string>

namespace kestrin::cidr {

std::string_view fault_words(BlockFault fault)
{
    // The switch has no default, so every enumerator needs its own case. The returned literals
    // have static storage, so the views outlive the call.
    switch (fault) {
    case BlockFault::empty:
        return "地址为空";
    case BlockFault::not_an_address:
        return "无效的地址";
    case BlockFault::octet_count:
        return "IPv4 地址须为以点分隔的四个八位组";
    case BlockFault::octet_not_decimal:
        return "八位组只能是十进制数字";
    case BlockFault::octet_too_long:
        return "八位组多于三位数字";
    case BlockFault::octet_over_255:
        return "八位组大于 255";
    case BlockFault::blank_before_length:
        return "前缀长度前不能有空白";
    case BlockFault::length_invalid:
        return "无效的前缀长度";
    case BlockFault::ipv4_length_over_32:
        return "IPv4 前缀长度大于 32";
    case BlockFault::ipv6_length_over_128:
        return "IPv6 前缀长度大于 128";
    case BlockFault::mask_not_contiguous:
        return "子网掩码不连续（1 须全在 0 之前）";
    case BlockFault::trailing_text:
        return "子网掩码后有多余的文字";
    case BlockFault::ipv6_group:
        return "IPv6 地址的组须为 1 到 4 位十六进制数字";
    case BlockFault::ipv6_group_count:
        return "IPv6 地址须为八组（:: 至少代表一组）";
    case BlockFault::ipv6_second_gap:
        return "IPv6 地址中只能有一个 ::";
    case BlockFault::ipv6_dotted_tail:
        return "IPv6 地址末尾的 IPv4 部分无效";
    case BlockFault::zone_invalid:
        return "无效的区域";
    case BlockFault::host_bits_set:
        return "主机位不为 0";
    }
    // Reached only by a value cast from an integer that names no enumerator, such as
    // static_cast<BlockFault>(200); the message carries that number.
    throw std::invalid_argument("no words for block fault " + std::to_string(static_cast<int>(fault)));
}

} // namespace kestrin::cidr

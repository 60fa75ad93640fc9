/*
 * Classifies an address of either family by its special-purpose block. Each family has a constexpr
 * table of blocks, longest prefix first, each with the type it stands for, and a parallel table of
 * masks built from it at compile time. address_type_of passes an address to type_in, which walks a
 * table and returns the type of the first block that holds it. special_blocks exposes the same
 * tables. The types returned are references to constants here, so they live as long as the
 * program.
 */
#include "cidr/address_type.h"

#include <array>

namespace kestrin::cidr {

namespace {

    // Packs four octets, most significant first: address(192, 168, 0, 0) is 0xC0A80000. Each
    // argument is taken as a value from 0 to 255; a larger one would run into the next octet's
    // bits.
    constexpr std::uint32_t address(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        return a << 24 | b << 16 | c << 8 | d;
    }

    // These constants hold string literals, and address_type_of returns references to them, so
    // every name, rfc and chinese_name view stays valid for the whole run.
    constexpr AddressType this_network { "this-network", "RFC 791", "本网络地址" };
    constexpr AddressType private_use { "private", "RFC 1918", "私有地址" };
    constexpr AddressType shared { "shared", "RFC 6598", "共享地址" };
    constexpr AddressType loopback { "loopback", "RFC 1122", "回环地址" };
    constexpr AddressType link_local { "link-local", "RFC 3927", "链路本地地址" };
    constexpr AddressType ietf_protocol { "ietf-protocol", "RFC 6890", "IETF 协议分配地址" };
    constexpr AddressType documentation { "documentation", "RFC 5737", "文档示例地址" };
    // Two types share the name "as112" and differ only in rfc, so a caller that compares names
    // alone treats both blocks alike.
    constexpr AddressType as112_direct { "as112", "RFC 7535", "AS112 服务地址" };
    constexpr AddressType as112 { "as112", "RFC 7534", "AS112 服务地址" };
    constexpr AddressType amt { "amt", "RFC 7450", "AMT 中继地址" };
    constexpr AddressType six_to_four_relay { "6to4-relay", "RFC 7526", "6to4 中继任播地址" };
    constexpr AddressType benchmarking { "benchmarking", "RFC 2544", "基准测试地址" };
    constexpr AddressType multicast { "multicast", "RFC 5771", "组播地址" };
    constexpr AddressType limited_broadcast { "limited-broadcast", "RFC 919", "受限广播地址" };
    constexpr AddressType reserved { "reserved", "RFC 1112", "保留地址" };
    // The fallback type_in returns for an IPv4 address outside every block, and also the type of
    // 2000::/3 in the IPv6 table.
    constexpr AddressType public_address { "public", "", "公网地址" };

    // Longest prefixes first: the first block that holds an address is its most specific one.
    constexpr std::array<SpecialBlock<Ipv4>, 19> registry { {
        { { address(255, 255, 255, 255), 32 }, limited_broadcast },
        { { address(192, 0, 0, 0), 24 }, ietf_protocol },
        { { address(192, 0, 2, 0), 24 }, documentation },
        { { address(192, 31, 196, 0), 24 }, as112_direct },
        { { address(192, 52, 193, 0), 24 }, amt },
        { { address(192, 88, 99, 0), 24 }, six_to_four_relay },
        { { address(192, 175, 48, 0), 24 }, as112 },
        { { address(198, 51, 100, 0), 24 }, documentation },
        { { address(203, 0, 113, 0), 24 }, documentation },
        { { address(169, 254, 0, 0), 16 }, link_local },
        { { address(192, 168, 0, 0), 16 }, private_use },
        { { address(198, 18, 0, 0), 15 }, benchmarking },
        { { address(172, 16, 0, 0), 12 }, private_use },
        { { address(100, 64, 0, 0), 10 }, shared },
        { { address(0, 0, 0, 0), 8 }, this_network },
        { { address(10, 0, 0, 0), 8 }, private_use },
        { { address(127, 0, 0, 0), 8 }, loopback },
        { { address(224, 0, 0, 0), 4 }, multicast },
        { { address(240, 0, 0, 0), 4 }, reserved },
    } };

    // IPv6: the IANA IPv6 Special-Purpose Address Registry, the multicast and the deprecated site-local
    // blocks, and the global unicast space, in which every address not more specifically registered is public.
    constexpr uint128 address6(std::uint16_t a, std::uint16_t b = 0, std::uint16_t c = 0, std::uint16_t d = 0,
        std::uint16_t e = 0, std::uint16_t f = 0, std::uint16_t g = 0, std::uint16_t h = 0)
    {
        uint128 value = 0;
        // Each group is shifted in after the ones before it, so a ends in the top 16 bits and h in
        // the bottom: address6(0x2001, 0xDB8) is 2001:db8::, with the defaulted groups zero.
        for (const std::uint16_t group : { a, b, c, d, e, f, g, h })
            value = value << 16 | group;
        return value;
    }

    // IPv6 has its own constants where the rfc differs from the IPv4 type of the same name, as
    // loopback6 does from loopback.
    constexpr AddressType loopback6 { "loopback", "RFC 4291", "回环地址" };
    constexpr AddressType unspecified { "unspecified", "RFC 4291", "未指定地址" };
    constexpr AddressType ipv4_mapped { "ipv4-mapped", "RFC 4291", "IPv4 映射地址" };
    constexpr AddressType nat64 { "nat64", "RFC 6052", "NAT64 转换地址" };
    constexpr AddressType nat64_local { "nat64-local", "RFC 8215", "NAT64 本地转换地址" };
    constexpr AddressType discard_only { "discard-only", "RFC 6666", "仅丢弃地址" };
    constexpr AddressType dummy_prefix { "dummy-prefix", "RFC 9780", "虚拟前缀地址" };
    constexpr AddressType pcp_anycast { "pcp-anycast", "RFC 7723", "PCP 任播地址" };
    constexpr AddressType turn_anycast { "turn-anycast", "RFC 8155", "TURN 任播地址" };
    constexpr AddressType dnssd_srp_anycast { "dnssd-srp-anycast", "RFC 9665", "DNS-SD SRP 任播地址" };
    constexpr AddressType benchmarking6 { "benchmarking", "RFC 5180", "基准测试地址" };
    constexpr AddressType amt6 { "amt", "RFC 7450", "AMT 中继地址" };
    constexpr AddressType as112_direct6 { "as112", "RFC 7535", "AS112 服务地址" };
    constexpr AddressType as112_6 { "as112", "RFC 7534", "AS112 服务地址" };
    constexpr AddressType orchid { "orchid-deprecated", "RFC 4843", "ORCHID 地址（已弃用）" };
    constexpr AddressType orchid_v2 { "orchidv2", "RFC 7343", "ORCHIDv2 地址" };
    constexpr AddressType drone { "drone-det", "RFC 9374", "无人机远程识别地址" };
    constexpr AddressType teredo { "teredo", "RFC 4380", "Teredo 隧道地址" };
    constexpr AddressType ietf_protocol6 { "ietf-protocol", "RFC 2928", "IETF 协议分配地址" };
    constexpr AddressType documentation6 { "documentation", "RFC 3849", "文档示例地址" };
    constexpr AddressType documentation_3fff { "documentation", "RFC 9637", "文档示例地址" };
    constexpr AddressType six_to_four { "6to4", "RFC 3056", "6to4 地址" };
    constexpr AddressType srv6_sid { "srv6-sid", "RFC 9602", "SRv6 段标识地址" };
    constexpr AddressType unique_local { "unique-local", "RFC 4193", "唯一本地地址" };
    constexpr AddressType link_local6 { "link-local", "RFC 4291", "链路本地地址" };
    constexpr AddressType site_local { "site-local", "RFC 3879", "站点本地地址（已弃用）" };
    constexpr AddressType multicast6 { "multicast", "RFC 4291", "组播地址" };
    constexpr AddressType reserved6 { "reserved", "RFC 4291", "保留地址" };

    // Sorted by length like the IPv4 table, from the /128 single addresses down to ::/0. 2002::1
    // meets 2002::/16 (6to4) before 2000::/3 (public). 4000::1, whose top three bits are 010, is
    // outside 2000::/3 and falls to ::/0, reserved. A new block must be placed by its length, or a
    // shorter block above it would win.
    constexpr std::array<SpecialBlock<Ipv6>, 29> registry6 { {
        { { address6(0, 0, 0, 0, 0, 0, 0, 1), 128 }, loopback6 },
        { { address6(0), 128 }, unspecified },
        { { address6(0x2001, 1, 0, 0, 0, 0, 0, 1), 128 }, pcp_anycast },
        { { address6(0x2001, 1, 0, 0, 0, 0, 0, 2), 128 }, turn_anycast },
        { { address6(0x2001, 1, 0, 0, 0, 0, 0, 3), 128 }, dnssd_srp_anycast },
        { { address6(0, 0, 0, 0, 0, 0xFFFF), 96 }, ipv4_mapped },
        { { address6(0x64, 0xFF9B), 96 }, nat64 },
        { { address6(0x100), 64 }, discard_only },
        { { address6(0x100, 0, 0, 1), 64 }, dummy_prefix },
        { { address6(0x64, 0xFF9B, 1), 48 }, nat64_local },
        { { address6(0x2001, 2), 48 }, benchmarking6 },
        { { address6(0x2001, 4, 0x112), 48 }, as112_direct6 },
        { { address6(0x2620, 0x4F, 0x8000), 48 }, as112_6 },
        { { address6(0x2001, 3), 32 }, amt6 },
        { { address6(0x2001), 32 }, teredo },
        { { address6(0x2001, 0xDB8), 32 }, documentation6 },
        { { address6(0x2001, 0x10), 28 }, orchid },
        { { address6(0x2001, 0x20), 28 }, orchid_v2 },
        { { address6(0x2001, 0x30), 28 }, drone },
        { { address6(0x2001), 23 }, ietf_protocol6 },
        { { address6(0x3FFF), 20 }, documentation_3fff },
        { { address6(0x2002), 16 }, six_to_four },
        { { address6(0x5F00), 16 }, srv6_sid },
        { { address6(0xFE80), 10 }, link_local6 },
        { { address6(0xFEC0), 10 }, site_local },
        { { address6(0xFF00), 8 }, multicast6 },
        { { address6(0xFC00), 7 }, unique_local },
        { { address6(0x2000), 3 }, public_address },
        { { address6(0), 0 }, reserved6 },
    } };

    // Each registry's masks, made at compile time beside it: the command line looks up an address a line.
    template<typename F, std::size_t Size>
    constexpr std::array<typename F::Word, Size> masks_of(const std::array<SpecialBlock<F>, Size>& blocks)
    {
        // Length 24 gives 0xFFFFFF00. For ::/0, mask_of's guard for lengths of 0 or less gives 0,
        // with no shift by the word's full width.
        std::array<typename F::Word, Size> masks {};
        for (std::size_t i = 0; i < Size; ++i)
            masks[i] = mask_of<F>(blocks[i].block.length);
        return masks;
    }

    constexpr auto masks = masks_of(registry);
    constexpr auto masks6 = masks_of(registry6);

    // The registry's blocks have no host bits: an address is in one when it is its subnet there.
    template<typename F, std::size_t Size>
    const AddressType& type_in(const std::array<SpecialBlock<F>, Size>& blocks,
        const std::array<typename F::Word, Size>& block_masks, typename F::Word address)
    {
        for (std::size_t i = 0; i < Size; ++i) {
            if ((address & block_masks[i]) == blocks[i].block.address)
                return blocks[i].type;
        }
        // Reached only for IPv4: the IPv6 table ends with ::/0, whose mask is 0, so its comparison
        // holds for every address.
        return public_address;
    }

}

// The span views a namespace-scope constexpr array with static storage, so it stays valid after
// the call, in lookup order.
template<> std::span<const SpecialBlock<Ipv4>> special_blocks<Ipv4>()
{
    return registry;
}

template<> std::span<const SpecialBlock<Ipv6>> special_blocks<Ipv6>()
{
    return registry6;
}

// The argument's type picks the family: a 32-bit word is looked up in the IPv4 table, a uint128 in
// the IPv6 one.
const AddressType& address_type_of(std::uint32_t address)
{
    return type_in(registry, masks, address);
}

const AddressType& address_type_of(uint128 address)
{
    return type_in(registry6, masks6, address);
}

} // namespace kestrin::cidr

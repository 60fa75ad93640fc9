#include "cidr/address_type.h"

#include <array>

namespace kestrin::cidr {

namespace {

    constexpr std::uint32_t address(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        return a << 24 | b << 16 | c << 8 | d;
    }

    constexpr AddressType this_network { "this-network", "RFC 791", "本网络地址" };
    constexpr AddressType private_use { "private", "RFC 1918", "私有地址" };
    constexpr AddressType shared { "shared", "RFC 6598", "共享地址" };
    constexpr AddressType loopback { "loopback", "RFC 1122", "回环地址" };
    constexpr AddressType link_local { "link-local", "RFC 3927", "链路本地地址" };
    constexpr AddressType ietf_protocol { "ietf-protocol", "RFC 6890", "IETF 协议分配地址" };
    constexpr AddressType documentation { "documentation", "RFC 5737", "文档示例地址" };
    constexpr AddressType as112_direct { "as112", "RFC 7535", "AS112 服务地址" };
    constexpr AddressType as112 { "as112", "RFC 7534", "AS112 服务地址" };
    constexpr AddressType amt { "amt", "RFC 7450", "AMT 中继地址" };
    constexpr AddressType six_to_four_relay { "6to4-relay", "RFC 7526", "6to4 中继任播地址" };
    constexpr AddressType benchmarking { "benchmarking", "RFC 2544", "基准测试地址" };
    constexpr AddressType multicast { "multicast", "RFC 5771", "组播地址" };
    constexpr AddressType limited_broadcast { "limited-broadcast", "RFC 919", "受限广播地址" };
    constexpr AddressType reserved { "reserved", "RFC 1112", "保留地址" };
    constexpr AddressType public_address { "public", "", "公网地址" };

    // Longest prefixes first: the first block that holds an address is its most specific one.
    constexpr std::array<SpecialBlock, 19> registry { {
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

}

std::span<const SpecialBlock> special_blocks()
{
    return registry;
}

const AddressType& address_type_of(std::uint32_t address)
{
    for (const SpecialBlock& special : registry) {
        if (subnet_of({ address, special.block.length }) == special.block.address)
            return special.type;
    }
    return public_address;
}

} // namespace kestrin::cidr

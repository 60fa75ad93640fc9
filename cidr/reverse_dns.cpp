#include "cidr/reverse_dns.h"

#include "cidr/block_text.h"

#include <algorithm>
#include <string_view>

namespace kestrin::cidr {

namespace {

    // What sets the families' names apart: the bits a label stands for and how it is written, the tree's
    // name, and how many labels a zone may have. IPv4 zones beyond three octets are the classless names of
    // RFC 2317.
    template<typename F> struct Reverse;

    template<> struct Reverse<Ipv4> {
        static constexpr int label_bits = 8;
        static constexpr std::string_view tree = "in-addr.arpa";
        static constexpr int fewest_labels = 1;
        static constexpr int most_labels = 3;

        static void append_label(std::string& out, unsigned value) { append_decimal(out, value); }
    };

    template<> struct Reverse<Ipv6> {
        static constexpr int label_bits = 4;
        static constexpr std::string_view tree = "ip6.arpa";
        static constexpr int fewest_labels = 0;
        static constexpr int most_labels = 32;

        static void append_label(std::string& out, unsigned value) { out += "0123456789abcdef"[value]; }
    };

    // The first `labels` labels of an address, last first, each followed by a dot.
    template<typename F> void append_reversed_labels(std::string& out, typename F::Word address, int labels)
    {
        using R = Reverse<F>;
        for (int i = labels - 1; i >= 0; --i) {
            const int shift = F::bits - R::label_bits * (i + 1);
            R::append_label(out, static_cast<unsigned>(address >> shift) & ((1u << R::label_bits) - 1));
            out += '.';
        }
    }

    // The labels a zone of the block is named by: enough to hold its prefix, within the family's bounds.
    template<typename F> int zone_labels(int length)
    {
        using R = Reverse<F>;
        return std::clamp((length + R::label_bits - 1) / R::label_bits, R::fewest_labels, R::most_labels);
    }

    template<typename F> bool is_classless(BasicBlock<F> block)
    {
        return block.length > Reverse<F>::label_bits * Reverse<F>::most_labels;
    }

}

template<typename F> void append_reverse_pointer(std::string& out, typename F::Word address)
{
    append_reversed_labels<F>(out, address, F::bits / Reverse<F>::label_bits);
    out += Reverse<F>::tree;
}

template<typename F> std::uint32_t reverse_zone_count(BasicBlock<F> block)
{
    if (is_classless(block))
        return 1;
    return std::uint32_t { 1 } << (Reverse<F>::label_bits * zone_labels<F>(block.length) - block.length);
}

template<typename F> void append_reverse_zone(std::string& out, BasicBlock<F> block, std::uint32_t index)
{
    using Word = typename F::Word;
    const Word subnet = subnet_of(block);
    if (is_classless(block)) {
        // RFC 2317: "D/n.C.B.A.in-addr.arpa".
        append_decimal(out, static_cast<std::uint64_t>(subnet & 0xFF));
        out += '/';
        append_decimal(out, static_cast<std::uint64_t>(block.length));
        out += '.';
        append_reversed_labels<F>(out, subnet, Reverse<F>::most_labels);
    } else {
        const int labels = zone_labels<F>(block.length);
        const int shift = F::bits - Reverse<F>::label_bits * labels;
        append_reversed_labels<F>(out, subnet + (shift >= F::bits ? Word { 0 } : Word { index } << shift), labels);
    }
    out += Reverse<F>::tree;
}

std::string reverse_pointer(std::uint32_t address)
{
    std::string name;
    append_reverse_pointer(name, address);
    return name;
}

template<typename F> std::vector<std::string> reverse_zones(BasicBlock<F> block)
{
    std::vector<std::string> zones(reverse_zone_count(block));
    for (std::uint32_t i = 0; i < zones.size(); ++i)
        append_reverse_zone(zones[i], block, i);
    return zones;
}

template void append_reverse_pointer<Ipv4>(std::string&, std::uint32_t);
template void append_reverse_pointer<Ipv6>(std::string&, uint128);
template std::uint32_t reverse_zone_count(Block);
template std::uint32_t reverse_zone_count(Block6);
template void append_reverse_zone(std::string&, Block, std::uint32_t);
template void append_reverse_zone(std::string&, Block6, std::uint32_t);
template std::vector<std::string> reverse_zones(Block);
template std::vector<std::string> reverse_zones(Block6);

} // namespace kestrin::cidr

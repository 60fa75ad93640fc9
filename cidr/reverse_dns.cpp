#include "cidr/reverse_dns.h"

#include "cidr/block_text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kestrin::cidr {

namespace {

    // What sets the families' names apart: the bits a label stands for and how it is written, the tree's
    // name, and how many labels a zone may have. IPv4 zones beyond three octets are the classless names of
    // RFC 2317. The whole space of either family is the tree itself, a zone of no labels.
    template<typename F> struct Reverse;

    template<> struct Reverse<Ipv4> {
        static constexpr int label_bits = 8;
        static constexpr std::string_view tree = "in-addr.arpa";
        static constexpr int most_labels = 3;

        // A label's digits into `text` at `size`: up to three for an octet.
        static void put_label(char* text, std::size_t& size, unsigned value)
        {
            if (value >= 100)
                text[size++] = static_cast<char>('0' + value / 100);
            if (value >= 10)
                text[size++] = static_cast<char>('0' + value / 10 % 10);
            text[size++] = static_cast<char>('0' + value % 10);
        }
    };

    template<> struct Reverse<Ipv6> {
        static constexpr int label_bits = 4;
        static constexpr std::string_view tree = "ip6.arpa";
        static constexpr int most_labels = 32;

        static void put_label(char* text, std::size_t& size, unsigned value)
        {
            text[size++] = "0123456789abcdef"[value];
        }
    };

    // A byte's two nibble labels, low first, each followed by a dot: "f.e." for 0xEF.
    constexpr auto nibble_pairs = [] {
        constexpr std::string_view digits = "0123456789abcdef";
        std::array<std::array<char, 4>, 256> pairs {};
        for (std::size_t byte = 0; byte < 256; ++byte)
            pairs[byte] = { digits[byte & 0xF], '.', digits[byte >> 4], '.' };
        return pairs;
    }();

    // The first `labels` labels of an address, last first, each followed by a dot; written into a buffer and
    // appended once, for a --print of a million IPv6 addresses writes 32 of them twice a line (bench/cli).
    template<typename F> void append_reversed_labels(std::string& out, typename F::Word address, int labels)
    {
        using R = Reverse<F>;
        char text[4 * (F::bits / R::label_bits)]; // each label a digit or three, and a dot
        std::size_t size = 0;
        int i = labels - 1;
        if constexpr (R::label_bits == 4) {
            // Nibbles two at a time, a byte's "l.h." from a table, after a lone first nibble.
            if (i % 2 == 0) {
                R::put_label(text, size, static_cast<unsigned>(address >> (F::bits - 4 * (i + 1))) & 0xF);
                text[size++] = '.';
                --i;
            }
            for (; i > 0; i -= 2) {
                const auto byte = static_cast<unsigned>(address >> (F::bits - 4 * (i + 1))) & 0xFF;
                std::copy_n(nibble_pairs[byte].data(), 4, text + size);
                size += 4;
            }
        }
        for (; i >= 0; --i) {
            const int shift = F::bits - R::label_bits * (i + 1);
            R::put_label(text, size, static_cast<unsigned>(address >> shift) & ((1u << R::label_bits) - 1));
            text[size++] = '.';
        }
        out.append(text, size);
    }

    // The labels a zone of the block is named by: enough to hold its prefix, within the family's bounds.
    template<typename F> int zone_labels(int length)
    {
        using R = Reverse<F>;
        return std::clamp((length + R::label_bits - 1) / R::label_bits, 0, R::most_labels);
    }

    template<typename F> bool is_classless(Block<F> block)
    {
        return block.length > Reverse<F>::label_bits * Reverse<F>::most_labels;
    }

}

template<typename F> void append_reverse_pointer(std::string& out, typename F::Word address)
{
    append_reversed_labels<F>(out, address, F::bits / Reverse<F>::label_bits);
    out += Reverse<F>::tree;
}

template<typename F> std::uint32_t reverse_zone_count(Block<F> block)
{
    if (is_classless(block))
        return 1;
    return std::uint32_t { 1 } << (Reverse<F>::label_bits * zone_labels<F>(block.length) - block.length);
}

template<typename F> void append_reverse_zone(std::string& out, Block<F> block, std::uint32_t index)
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

template<typename F>
void append_reverse_zones(std::string& out, Block<F> block, std::string_view quote, std::string_view separator)
{
    const std::uint32_t count = reverse_zone_count(block);
    if (count == 1) {
        out += quote;
        append_reverse_zone(out, block, 0);
        out += quote;
        return;
    }
    // Several zones differ in their first label alone: the rest is written once.
    using R = Reverse<F>;
    const int labels = zone_labels<F>(block.length);
    const auto first
        = static_cast<unsigned>(subnet_of(block) >> (F::bits - R::label_bits * labels)) & ((1u << R::label_bits) - 1);
    std::string zone;
    append_reverse_zone(zone, block, 0);
    const std::string_view rest = std::string_view(zone).substr(zone.find('.'));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i > 0)
            out += separator;
        char label[4];
        std::size_t size = 0;
        R::put_label(label, size, first + i);
        out += quote;
        out.append(label, size).append(rest);
        out += quote;
    }
}

std::string reverse_pointer(std::uint32_t address)
{
    std::string name;
    append_reverse_pointer(name, address);
    return name;
}

template<typename F> std::vector<std::string> reverse_zones(Block<F> block)
{
    std::vector<std::string> zones(reverse_zone_count(block));
    for (std::uint32_t i = 0; i < zones.size(); ++i)
        append_reverse_zone(zones[i], block, i);
    return zones;
}

template void append_reverse_pointer<Ipv4>(std::string&, std::uint32_t);
template void append_reverse_pointer<Ipv6>(std::string&, uint128);
template std::uint32_t reverse_zone_count(Block4);
template std::uint32_t reverse_zone_count(Block6);
template void append_reverse_zone(std::string&, Block4, std::uint32_t);
template void append_reverse_zone(std::string&, Block6, std::uint32_t);
template void append_reverse_zones(std::string&, Block4, std::string_view, std::string_view);
template void append_reverse_zones(std::string&, Block6, std::string_view, std::string_view);
template std::vector<std::string> reverse_zones(Block4);
template std::vector<std::string> reverse_zones(Block6);

} // namespace kestrin::cidr

// Why a text is not an address or block of either family, as the readers find it (address_forms.h for
// IPv4's forms, ipv6_text.h, written_block.h), and the words that say so. The words live here, beside the
// readers that find the faults, so that every reader of user text above this layer (the command line, a plan
// file) refuses with the same words, as the address types carry their own Chinese names. Whether a mode takes
// a zone, or a block with host bits, is its own rule and its own words.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace kestrin::cidr {

enum class BlockFault : std::uint8_t {
    empty, // nothing but white space
    not_an_address, // none of either family's forms, by its first character
    octet_count, // IPv4 with more or fewer than four octets, or an empty one
    octet_not_decimal, // a character other than a digit inside an octet
    octet_too_long, // more than three digits ("0001")
    octet_over_255,
    blank_before_length, // "10.0.0.0 /8"
    length_invalid, // not one to three digits after "/" (two for IPv4)
    ipv4_length_over_32,
    ipv6_length_over_128,
    mask_not_contiguous, // a dotted mask whose ones are not all before its zeros
    trailing_text, // text after a dotted mask
    ipv6_group, // a group of other than one to four hexadecimal digits
    ipv6_group_count, // other than eight groups, "::" standing for at least one
    ipv6_second_gap, // "::" twice
    ipv6_dotted_tail, // an embedded IPv4 tail that is not four plain octets at the end
    zone_invalid, // an empty zone, or one with a blank or a control character
    host_bits_set, // a block where only a network is taken ("10.0.0.1/8")
};

// What a reader gives: the value it read, or the first fault it met, reading from the left.
template<typename T> using Reading = std::variant<T, BlockFault>;

// The reason in the command line's one-line refusal, "kestrin: <words> \"<text>\"".
[[nodiscard]] std::string_view fault_words(BlockFault fault);

} // namespace kestrin::cidr

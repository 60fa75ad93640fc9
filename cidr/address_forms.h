// The three forms in which an IPv4 address is written, by a user pasting into the window or on a command
// line: "192.168.1.77", "192.168.1.77/26" and "192.168.1.77 255.255.255.192". Reads exactly these, keeps
// each octet as written ("001" stays "001"), and says what is wrong with a text that is none of them; what an
// address means is its readers' business.
#pragma once

#include "cidr/block_fault.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// The parts of a text in one of the three forms, as views into it.
struct Ipv4Form {
    std::array<std::string_view, 4> octets; // one to three decimal digits each, at most 255
    std::optional<int> length; // 0..32, when the text gave a prefix length or a mask
};

// The form in `text`, ASCII white space at its ends ignored, with a length of 0 where it says so ("/0",
// the mask 0.0.0.0): the whole space, which a list of blocks may hold. Otherwise the first fault, reading
// from the left: an octet's count, digits or value, the length, the mask.
[[nodiscard]] cidr::Reading<Ipv4Form> read_ipv4_form(std::string_view text);

struct WholeAddress {
    std::array<std::string, 4> octets; // the digits as written: "001" stays "001"
    std::optional<std::int16_t> mask_length; // 1..32, when the text gave a mask

    friend bool operator==(const WholeAddress&, const WholeAddress&) = default;
};

// The address in `text` as the window takes it, with a mask length from 1 to 32, the scroll bar's range;
// nothing when the text is not exactly one of the three forms.
[[nodiscard]] std::optional<WholeAddress> read_whole_address(std::string_view text);

} // namespace kestrin

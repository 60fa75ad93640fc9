// The three forms in which an IPv4 address is written, by a user pasting into the window or on a command
// line: "192.168.1.77", "192.168.1.77/26" and "192.168.1.77 255.255.255.192". Reads exactly these and keeps
// each octet as written ("001" stays "001"); what an address means is its readers' business.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

struct WholeAddress {
    std::array<std::string, 4> octets; // the digits as written: "001" stays "001"
    std::optional<std::int16_t> mask_length; // 1..32, when the text gave a mask

    friend bool operator==(const WholeAddress&, const WholeAddress&) = default;
};

// The address in `text`, ASCII white space at its ends ignored; nothing when the text is not exactly one
// of the three forms.
[[nodiscard]] std::optional<WholeAddress> read_whole_address(std::string_view text);

} // namespace kestrin

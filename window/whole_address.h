// A whole IPv4 address pasted into an octet box: "192.168.1.77", "192.168.1.77/26" or
// "192.168.1.77 255.255.255.192". Recognises exactly these three forms and spreads such an address over
// the four octet boxes and the scroll bar, as if the user had typed each octet and moved the bar. Any other
// pasted text is the ordinary paste's, which this file leaves alone.
#pragma once

#include "window/window_model.h"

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

// Boxes 0 to 3 each take their octet as one edit (a change event where the text differs), then the scroll
// bar takes the mask length as one move. `box` keeps the focus, with the caret at the end of its new text.
void enter_whole_address(WindowModel& model, ControlId box, const WholeAddress& address);

} // namespace kestrin

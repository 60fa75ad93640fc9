// Pastes that no key filter would let through, with what each leaves in an octet box of a window that
// shows 10.20.30.40/26. The one table for the window's tests, the Qt window's test, the paste benchmark
// and the key storm; each picks the rows it can afford.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::testing {

// The address and mask length the window shows before the paste.
inline constexpr std::string_view hostile_paste_address = "10.20.30.40";
inline constexpr std::string_view hostile_paste_address_bits[] = { "00001010", "00010100", "00011110", "00101000" };
inline constexpr std::int16_t hostile_paste_mask_length = 26;

// What the paste leaves in the box it went into, with the whole text of that box selected.
struct OctetPasteOutcome {
    std::string shown; // what the box holds afterwards
    std::string_view bits;
    std::string_view class_text; // when pasted into the first box
    std::int16_t class_number; // likewise
};

struct HostilePaste {
    std::string name;
    std::string text;
    // None for a whole address, which fills the four boxes and the mask instead (whole_address_test).
    std::optional<OctetPasteOutcome> into_octet_box;
};

// Every row, the megabyte ones included.
[[nodiscard]] const std::vector<HostilePaste>& hostile_pastes();

// The rows that fit on one driver line and travel quickly through a clipboard: not empty, short, with no
// line break and no NUL.
[[nodiscard]] std::vector<std::string_view> short_hostile_paste_texts();

} // namespace kestrin::testing

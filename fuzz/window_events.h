// Turns fuzzer bytes into the user's actions on the window, as kestrin-drive's events name them, and
// applies them through text_editing.h. Checks nothing; window_invariants.h judges the window after each.
#pragma once

#include "window/window_model.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kestrin::fuzz {

enum class EventKind {
    key,
    paste,
    click_into,
    tab,
    backtab,
    scroll,
    exit, // a click on Command2: the program ends, and later actions must change nothing
};

struct Event {
    EventKind kind { EventKind::key };
    std::int32_t key_code { 0 };
    std::string text; // pasted bytes, not necessarily UTF-8
    ControlId box { ControlId::sub_address_0 };
    long long scroll_value { 0 };
};

// Reads the bytes front to back, one event at a time, until they run out. Small inputs give the common
// events (digits, ".", backspace, focus and tab) so that mutations reach deep windows quickly; rarer
// bytes give any code point, any scroll value and pastes of any bytes, long runs included.
[[nodiscard]] std::vector<Event> decode_events(std::span<const std::uint8_t> bytes);

void apply(WindowModel& model, const Event& event);

// True for a key or a paste: an action whose text goes into the focused box.
[[nodiscard]] bool edits_text(const Event& event);

// The event as one kestrin-drive line, so that a finding can be replayed without the fuzzer. A paste
// holding a line break has no such line; it is written as a comment that says so.
[[nodiscard]] std::string drive_line(const Event& event);

} // namespace kestrin::fuzz

// Turns fuzzer bytes into the user's actions on the window (window/user_action.h, which applies them and writes
// their kestrin-drive lines). Checks nothing; window_invariants.h judges the window after each action.
#pragma once

#include "window/user_action.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kestrin::fuzz {

// Reads the bytes front to back, one action at a time, until they run out. Small inputs give the common
// actions (digits, ".", backspace, focus, Tab, Up and Down) so that mutations reach deep windows quickly;
// rarer bytes give any code point, any scroll value and pastes of any bytes, long runs included. A paste of
// the address characters that follow a "P" lets the dictionary's fragments join into whole addresses. Makes
// every kind of action but typed text, which is keys in turn, and a dump, which changes nothing.
[[nodiscard]] std::vector<UserAction> decode_actions(std::span<const std::uint8_t> bytes);

// True for an action whose text goes into the focused box.
[[nodiscard]] bool edits_text(const UserAction& action);

// The action's kestrin-drive line, so that a finding can be replayed without the fuzzer; a paste that no line
// can hold (one with a line break) is a comment that shows it.
[[nodiscard]] std::string script_line(const UserAction& action);

} // namespace kestrin::fuzz

// Turns a key press, or the text an input method commits, into the character codes that a text box's key
// filter sees, one code a character. Decides nothing about what a code does; the binding asks the model.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QKeyEvent;

namespace kestrin {

// Nothing for a key that yields no character code (the arrows, Delete, Home, End, Tab, function keys) and
// for the standard editing shortcuts (copy, cut, paste, select all, undo, redo): the text box acts on
// those as the toolkit does.
[[nodiscard]] std::vector<std::int32_t> character_codes(const QKeyEvent& event);

// The code points of a text, a lone surrogate counting as U+FFFD.
[[nodiscard]] std::vector<std::int32_t> character_codes(const QString& text);

} // namespace kestrin

// The driver's script syntax: one of the user's actions (window/user_action.h) a line, read and written, so
// that a script, the fuzzer's findings and the key storm's record all say an action the same way. Applies
// nothing; drive_script.h runs the lines.
#pragma once

#include "window/user_action.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// A kestrin-drive line, read: the action it names, or no action for a blank line or a comment, or the reason
// it cannot be read.
struct DriveLineReading {
    std::optional<UserAction> action;
    std::string_view error; // empty when the line could be read

    [[nodiscard]] bool readable() const { return error.empty(); }
};

[[nodiscard]] DriveLineReading read_drive_line(std::string_view line);

// The line that read_drive_line reads back as this very action. A key is written as its character, or as
// `key #N` for a control code. Nothing when no line can say it: a text with a line feed or ending in a
// carriage return (a line ends at its line feed, and one carriage return before it is dropped), a typed text
// that is not UTF-8, a key code that is no code point, a click into a control that is not a text box.
[[nodiscard]] std::optional<std::string> drive_line(const UserAction& action);

} // namespace kestrin

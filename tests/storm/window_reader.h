// What the running calculator shows, read from outside the process through its accessibility tree (the
// reader script) and matched to the controls of the layout: a label's or button's caption, a text box's
// text, the scroll bar's value. The product has no test-only way in; this is the one a screen reader uses.
#pragma once

#include "window/layout.h"

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>

namespace storm {

struct ReaderCommand {
    std::string python;
    std::string script;
};

using ShownTexts = std::map<kestrin::ControlId, std::string>;

// Starts the accessibility bus, so that a program started afterwards joins it.
bool wake_accessibility_bus(const ReaderCommand& reader, std::string& error);

// Every control that shows a text or a value, as the process's window shows it now.
[[nodiscard]] std::optional<ShownTexts> read_window(const ReaderCommand& reader, pid_t process, std::string& error);

} // namespace storm

// What kestrin's command line asks for: the window, with or without an address to start from; the results
// for an address printed without a window; the usage or the version; or a refusal naming the bad argument.
// Decided before any display is opened, so that nothing but the window ever needs one. Qt's own options
// (-platform, -style, …) are left for QApplication to take.
#pragma once

#include "window/whole_address.h"
#include "window/window_model.h"

#include <optional>
#include <string>

namespace kestrin {

enum class ReportFormat {
    text,
    json,
};

struct CommandLine {
    enum class Action {
        open_window,
        print_results,
        show_help,
        show_version,
        refuse,
    };
    Action action { Action::open_window };
    std::optional<WholeAddress> address;
    ReportFormat format { ReportFormat::text };
    std::string error; // for a refusal: one line naming the argument
};

[[nodiscard]] CommandLine read_command_line(int argc, const char* const* argv);

// Does what needs no window (printing the results, the usage or the version, or the refusal) and gives the
// exit status; nothing when the window is to open.
[[nodiscard]] std::optional<int> run_without_window(const CommandLine& command_line);

// A started model takes the command line's address as a paste of it into the first octet box.
void enter_start_address(WindowModel& model, const CommandLine& command_line);

} // namespace kestrin

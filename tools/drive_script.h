// Runs the driver's script, one event a line, on a model started as the program starts it: user_action.h reads
// each line and applies its action; a dump is printed here. Knows nothing of processes or files: the caller
// hands it lines and an output stream.
#pragma once

#include "window/window_model.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace kestrin {

enum class LineResult {
    applied,
    exit_requested, // the program has ended: read no further line
    unreadable,
};

class DriveScript {
public:
    explicit DriveScript(std::ostream& out);

    // `error` receives the reason when the line cannot be read.
    LineResult apply(std::string_view line, std::string& error);

    [[nodiscard]] const WindowModel& model() const { return model_; }

    // The window's state as one line of JSON, as `dump` prints it.
    [[nodiscard]] std::string dump();

private:
    std::ostream& out_;
    WindowModel model_;
    std::uint64_t recalculations_dumped_ { 0 };
};

} // namespace kestrin

// What the window tests watch in a model: every cell at once, and the cells it writes.
#pragma once

#include "window/window_model.h"

#include <map>
#include <string>
#include <vector>

namespace kestrin::testing {

// Every cell's content, the scroll value and class_number, to compare whole window states.
inline std::map<std::string, std::string> snapshot(const WindowModel& model)
{
    std::map<std::string, std::string> cells;
    for (const ControlLayout& layout : control_layouts)
        cells[std::string(display_name(layout.id))] = std::string(model.text(layout.id));
    cells["scr_mask_bits"] = std::to_string(model.scroll_value());
    cells["class_number"] = std::to_string(model.class_number());
    return cells;
}

class WriteRecorder : public WindowObserver {
public:
    void cell_written(ControlId id) override { writes.push_back(id); }
    std::vector<ControlId> writes;
};

} // namespace kestrin::testing

// Shared by the window tests: a started model, typing helpers, and an observer that records writes.
#pragma once

#include "address/utf8.h"
#include "window/text_editing.h"
#include "window/window_model.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kestrin::testing {

// Types each character of `keys` as a key press into the focused control.
inline void type(WindowModel& model, std::string_view keys)
{
    for (std::size_t offset = 0; offset < keys.size();) {
        const std::size_t next = utf8::next_boundary(keys, offset);
        press_key(model, static_cast<std::int32_t>(utf8::decode_single(keys.substr(offset, next - offset))));
        offset = next;
    }
}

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

class StartedWindow : public ::testing::Test {
protected:
    void SetUp() override { model.start(); }

    std::string text(ControlId id) const { return std::string(model.text(id)); }

    WindowModel model;
};

} // namespace kestrin::testing

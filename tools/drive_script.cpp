/*
 * Runs the window model from script lines. The constructor starts the model before any line. apply
 * reads each line with read_drive_line and performs its action on the model. For dump, it instead
 * writes the state as one JSON line to the stream given at construction.
 */
#include "tools/drive_script.h"

#include "tools/drive_line.h"

#include <nlohmann/json.hpp>

namespace kestrin {

DriveScript::DriveScript(std::ostream& out)
    : out_(out)
{
    model_.start();
}

LineResult DriveScript::apply(std::string_view line, std::string& error)
{
    const DriveLineReading reading = read_drive_line(line);
    // An unreadable line leaves the model untouched.
    if (!reading.readable()) {
        error = reading.error;
        return LineResult::unreadable;
    }
    if (reading.action) {
        if (std::holds_alternative<action::Dump>(*reading.action))
            out_ << dump() << '\n';
        else
            perform(model_, *reading.action);
    }
    // Checked after blank and comment lines too.
    return model_.ended() ? LineResult::exit_requested : LineResult::applied;
}

std::string DriveScript::dump()
{
    nlohmann::ordered_json state;
    for (const ControlLayout& layout : control_layouts) {
        if (layout.kind == ControlKind::scroll_bar)
            state[std::string(display_name(layout.id))] = model_.scroll_value();
        else if (layout.kind != ControlKind::frame && layout.kind != ControlKind::line)
            state[std::string(display_name(layout.id))] = model_.text(layout.id);
    }
    state["class_number"] = model_.class_number();
    const auto focus = model_.focus();
    state["focus"] = focus ? nlohmann::ordered_json(display_name(*focus)) : nlohmann::ordered_json(nullptr);
    if (focus && kind_of(*focus) == ControlKind::text_box) {
        const TextSelection selection = model_.selection(*focus);
        state["selection"] = { selection.start, selection.length };
    } else {
        state["selection"] = nullptr;
    }
    // Only recalculations since the previous dump count; the first dump counts from construction,
    // start() included.
    state["recalculations"] = model_.recalculation_count() - recalculations_dumped_;
    recalculations_dumped_ = model_.recalculation_count();
    // One compact line; invalid UTF-8 in a box's text becomes U+FFFD instead of making the library
    // throw.
    return state.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace kestrin

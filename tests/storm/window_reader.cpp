/*
 * Reads what the calculator's window shows by running a reader script as a child process and
 * matching its output to the control layout. read_window passes the process id to the script,
 * parses the JSON array of windows it prints, and picks the first window whose name is the
 * layout's caption. match_children then walks that window's children alongside
 * kestrin::control_layouts, recursing into frames with the frame's id as the container. Each child
 * must have the role, name and description the layout expects before its caption, text or rounded
 * value goes into the ShownTexts map. Failures leave a message in the caller's error string.
 */
#include "window_reader.h"

#include "child_process.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

namespace storm {

namespace {

    using kestrin::ControlId;
    using kestrin::ControlKind;
    using kestrin::ControlLayout;
    using nlohmann::json;

    // Bounds both runs of the reader script, the wake run and the read run, through run_to_end.
    constexpr std::chrono::seconds reader_timeout { 60 };

    // Gives the role string that the reader's JSON uses for a control of this kind; a kind outside
    // the switch gives an empty view.
    std::string_view role_of(ControlKind kind)
    {
        switch (kind) {
        case ControlKind::label:
            return "label";
        case ControlKind::text_box:
            return "text";
        case ControlKind::scroll_bar:
            return "scroll bar";
        case ControlKind::push_button:
            return "push button";
        case ControlKind::frame:
            return "panel";
        case ControlKind::line:
            return "filler";
        }
        return {};
    }

    // A missing key and a value that is not a string both give an empty string, so callers cannot
    // tell them from an empty one.
    std::string string_of(const json& node, const char* key)
    {
        const auto found = node.find(key);
        return found != node.end() && found->is_string() ? found->get<std::string>() : std::string();
    }

    // The tree holds the controls of a container in the order they were created, which is the layout's;
    // the names and descriptions that the layout gives are checked on the way, so that a control read is
    // the control meant.
    bool match_children(const json& node, std::optional<ControlId> container, ShownTexts& shown, std::string& error)
    {
        // The layout's controls inside this container, in control_layouts order; a container of
        // std::nullopt selects the window's top-level controls.
        std::vector<const ControlLayout*> expected;
        for (const ControlLayout& layout : kestrin::control_layouts) {
            if (layout.container == container)
                expected.push_back(&layout);
        }
        // at throws when the node has no children key, rather than reporting through error.
        const json& children = node.at("children");
        if (children.size() != expected.size()) {
            error = "the accessible tree of " + string_of(node, "name") + " has " + std::to_string(children.size())
                + " children where the layout has " + std::to_string(expected.size());
            return false;
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const ControlLayout& layout = *expected[i];
            const json& child = children[i];
            const std::string name(kestrin::display_name(layout.id));
            // An empty accessible_name in the layout accepts any name. A push button's name is not
            // checked at all, because its name is the caption recorded below.
            const bool named_right = layout.accessible_name.empty() || layout.kind == ControlKind::push_button
                || string_of(child, "name") == layout.accessible_name;
            // The address class describes itself by the address type, which follows the address.
            const std::string description = string_of(child, "description");
            // Only labels have their description checked; every other kind passes. For sub_class
            // only the fixed prefix is compared, since the rest of its description varies.
            const bool described_right = layout.kind != ControlKind::label
                || (layout.id == ControlId::sub_class ? description.starts_with("地址类型: ")
                                                      : description == layout.accessible_description);
            if (string_of(child, "role") != role_of(layout.kind) || !named_right || !described_right) {
                error = "the accessible node for " + name
                    + " is not it: " + child.dump(-1, ' ', false, json::error_handler_t::replace).substr(0, 300);
                return false;
            }
            switch (layout.kind) {
            case ControlKind::label:
            case ControlKind::push_button:
                shown[layout.id] = string_of(child, "name");
                break;
            case ControlKind::text_box:
                shown[layout.id] = string_of(child, "text");
                break;
            case ControlKind::scroll_bar:
                // The value is rounded to the nearest integer, so 25.6 is recorded as "26"; a
                // missing value records "-1".
                shown[layout.id] = std::to_string(std::lround(child.value("value", -1.0)));
                break;
            case ControlKind::frame:
                // A frame records nothing itself. Its children are matched with the frame as their
                // container, into the same map, and a failure inside stops the whole match.
                if (!match_children(child, layout.id, shown, error))
                    return false;
                break;
            case ControlKind::line:
                break;
            }
        }
        return true;
    }

}

bool wake_accessibility_bus(const ReaderCommand& reader, std::string& error)
{
    // The script's output is ignored here; only a non-zero exit status counts as failure.
    const CapturedRun run = run_to_end({ reader.python, reader.script, "wake" }, {}, reader_timeout);
    if (run.exit_status != 0) {
        error = "the accessibility bus did not start (is python3-pyatspi installed, and a session bus running?)";
        return false;
    }
    return true;
}

std::optional<ShownTexts> read_window(const ReaderCommand& reader, pid_t process, std::string& error)
{
    const CapturedRun run = run_to_end({ reader.python, reader.script, std::to_string(process) }, {}, reader_timeout);
    if (run.exit_status != 0) {
        error = "the window could not be read through the accessibility bus";
        return std::nullopt;
    }
    // With exceptions off, malformed output parses to a discarded value, which is not an array and
    // so is reported below.
    const json windows = json::parse(run.output, nullptr, false);
    if (!windows.is_array()) {
        error = "the window reader printed no JSON";
        return std::nullopt;
    }
    // Only the first window with the caption is matched; a mismatch there fails outright instead
    // of trying a later window with the same caption.
    for (const json& window : windows) {
        if (string_of(window, "name") != kestrin::window_layout.caption)
            continue;
        ShownTexts shown;
        if (!match_children(window, std::nullopt, shown, error))
            return std::nullopt;
        return shown;
    }
    error = "no window with the calculator's caption on the accessibility bus";
    return std::nullopt;
}

} // namespace storm

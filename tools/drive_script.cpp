#include "tools/drive_script.h"

#include "address/utf8.h"
#include "window/text_editing.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <limits>
#include <optional>

namespace kestrin {

namespace {

    // A decimal integer with an optional sign; one that is too long to hold is held at the nearest end.
    std::optional<long long> parse_integer(std::string_view text)
    {
        bool negative = false;
        if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
            negative = text[0] == '-';
            text.remove_prefix(1);
        }
        if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        unsigned long long magnitude = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
        if (result.ec == std::errc::result_out_of_range
            || magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
        return negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    }

    // The key code of `key C` or `key #N`.
    std::optional<std::int32_t> key_code(std::string_view argument)
    {
        if (argument.size() > 1 && argument[0] == '#') {
            const auto number = parse_integer(argument.substr(1));
            if (!number || *number < 0 || *number > 0x10FFFF || (*number >= 0xD800 && *number <= 0xDFFF))
                return std::nullopt;
            return static_cast<std::int32_t>(*number);
        }
        if (argument.empty() || !utf8::is_valid(argument) || utf8::character_count(argument) != 1)
            return std::nullopt;
        return static_cast<std::int32_t>(utf8::decode_single(argument));
    }

}

DriveScript::DriveScript(std::ostream& out)
    : out_(out)
{
    model_.start();
}

LineResult DriveScript::apply(std::string_view line, std::string& error)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // Blanks a reader cannot see at the end of a line do not make it unreadable, except after a command whose
    // text is the rest of the line as written: a blank typed, pasted or pressed is part of the event.
    const std::string_view trimmed = line.substr(0, line.find_last_not_of(" \t") + 1);
    if (trimmed.empty() || trimmed[0] == '#')
        return LineResult::applied;
    if (const std::string_view command = trimmed.substr(0, trimmed.find(' '));
        command != "type" && command != "paste" && command != "key")
        line = trimmed;

    const std::size_t blank = line.find(' ');
    const std::string_view command = line.substr(0, blank);
    const std::string_view argument = blank == std::string_view::npos ? std::string_view {} : line.substr(blank + 1);
    const bool has_argument = blank != std::string_view::npos;

    if (command == "key" && has_argument) {
        const auto code = key_code(argument);
        if (!code) {
            error = "not a key: one character, or # and a code point";
            return LineResult::unreadable;
        }
        press_key(model_, *code);
    } else if (command == "type") {
        if (!utf8::is_valid(argument)) {
            error = "the text is not UTF-8";
            return LineResult::unreadable;
        }
        type_text(model_, argument);
    } else if (command == "paste") {
        paste(model_, argument);
    } else if (command == "focus" && has_argument) {
        const auto box = control_named(argument);
        if (!box || kind_of(*box) != ControlKind::text_box) {
            error = "no text box of that name";
            return LineResult::unreadable;
        }
        click_into(model_, *box);
    } else if (command == "tab" && !has_argument) {
        press_tab(model_, TabDirection::forward);
    } else if (command == "backtab" && !has_argument) {
        press_tab(model_, TabDirection::backward);
    } else if (command == "scroll" && has_argument) {
        const auto value = parse_integer(argument);
        if (!value) {
            error = "not a number";
            return LineResult::unreadable;
        }
        drag_scroll_bar(model_, *value);
    } else if (command == "up" && !has_argument) {
        press_mask_key(model_, MaskKey::up);
    } else if (command == "down" && !has_argument) {
        press_mask_key(model_, MaskKey::down);
    } else if (command == "escape" && !has_argument) {
        press_escape(model_);
    } else if (command == "exit" && !has_argument) {
        model_.click(ControlId::Command2);
    } else if (command == "dump" && !has_argument) {
        out_ << dump() << '\n';
    } else {
        error = "unknown event";
        return LineResult::unreadable;
    }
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
    state["recalculations"] = model_.recalculation_count() - recalculations_dumped_;
    recalculations_dumped_ = model_.recalculation_count();
    return state.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace kestrin

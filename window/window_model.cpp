/*
 * Holds the window's cells and runs the bound handlers when a write changes them. set_text and
 * set_scroll_value write directly, while the user-facing calls (edit_text, move_scroll_bar, click,
 * raise_key_press) first check ended_. Each write tells the observer before the change event, so a
 * binding mirrors the new value before the handler writes anything of its own.
 */
#include "window/window_model.h"

#include "text/utf8.h"

#include <algorithm>

namespace kestrin {

WindowModel::WindowModel()
{
    // Selections all start at zero, and class_number stays 0 until start().
    for (const ControlLayout& layout : control_layouts)
        texts_[slot(layout.id)] = layout.initial_text;
}

void WindowModel::start()
{
    // The load event runs before the focus moves, so the focus handler sees class_number set and
    // the first recalculation done.
    Form_Load();
    set_focus(sub_address(0));
}

void WindowModel::set_text(ControlId id, std::string_view text)
{
    std::string& cell = texts_[slot(id)];
    // An unchanged text is still reported to the observer, but it raises no change event and keeps
    // its selection.
    if (cell == text) {
        notify_written(id);
        return;
    }
    cell.assign(text);
    if (kind_of(id) == ControlKind::text_box)
        selections_[slot(id)] = { utf8::character_count(cell), 0 };
    notify_written(id);
    raise_change(id);
}

void WindowModel::set_scroll_value(std::int16_t value)
{
    value = std::clamp(value, mask_bits_minimum, mask_bits_maximum);
    // A value clamped to the bar's current value raises no change event.
    const bool changed = value != scroll_value_;
    scroll_value_ = value;
    notify_written(ControlId::scr_mask_bits);
    if (changed)
        raise_change(ControlId::scr_mask_bits);
}

void WindowModel::set_selection(ControlId id, std::size_t start, std::size_t length)
{
    const std::size_t size = utf8::character_count(texts_[slot(id)]);
    start = std::min(start, size);
    // size - start cannot underflow because start was clamped to size just above.
    selections_[slot(id)] = { start, std::min(length, size - start) };
    if (observer_ != nullptr)
        observer_->selection_set(id);
}

void WindowModel::set_focus(ControlId id)
{
    if (focus_ == id)
        return;
    focus_ = id;
    if (observer_ != nullptr)
        observer_->focus_moved(id);
    raise_got_focus(id);
}

void WindowModel::raise_key_press(ControlId id, std::int32_t& key_code)
{
    if (ended_)
        return;
    if (const auto index = sub_address_index(id))
        sub_address_KeyPress(*index, key_code);
}

void WindowModel::edit_text(ControlId id, std::string text, std::size_t caret)
{
    if (ended_)
        return;
    // Invalid bytes are replaced so the character counts used for selections hold.
    if (!utf8::is_valid(text))
        text = utf8::sanitized(text);
    std::string& cell = texts_[slot(id)];
    const bool changed = cell != text;
    cell = std::move(text);
    // The caret is clamped to the new text's length.
    selections_[slot(id)] = { std::min(caret, utf8::character_count(cell)), 0 };
    notify_written(id);
    if (changed)
        raise_change(id);
}

void WindowModel::move_scroll_bar(std::int16_t value)
{
    if (!ended_)
        set_scroll_value(value);
}

void WindowModel::click(ControlId id)
{
    if (!ended_ && id == ControlId::Command2)
        Command2_Click();
}

// The six bindings: these two, raise_key_press and click above, and the load event in start().
void WindowModel::raise_change(ControlId id)
{
    // Once a handler ends the program, further change events are dropped, including ones raised by
    // writes inside that handler.
    if (ended_)
        return;
    if (id == ControlId::scr_mask_bits)
        scr_mask_bits_Change();
    else if (const auto index = sub_address_index(id))
        sub_address_Change(*index);
}

void WindowModel::raise_got_focus(ControlId id)
{
    if (ended_)
        return;
    if (const auto index = sub_address_index(id))
        sub_address_GotFocus(*index);
}

void WindowModel::Form_Load()
{
    // Load sets class_number to 1 and runs the scroll bar handler once to fill the labels for the
    // initial mask length.
    class_number_ = 1;
    scr_mask_bits_Change();
}

void WindowModel::Command2_Click()
{
    // ended_ is set before the observer is told, so any model call the observer makes is already
    // ignored.
    ended_ = true;
    if (observer_ != nullptr)
        observer_->program_ended();
}

} // namespace kestrin

/*
 * Turns keys, typed text, pastes, clicks, Tab and scroll moves into calls on the model, so the
 * model's own events run for each. A key goes through edit_for_key, which raises the box's key
 * press first and only then decides the edit. press_key applies that edit with replace_characters,
 * which maps character positions to UTF-8 byte offsets and hands the whole new text to edit_text.
 * Most entry points first look for a focused text box and a running program, and do nothing
 * without them.
 */
#include "window/text_editing.h"

#include "text/utf8.h"
#include "window/whole_address.h"

#include <algorithm>
#include <string>

namespace kestrin {

namespace {

    // No target for keys or pastes once the program has ended, with nothing focused, or with the
    // focus on a control that is not a text box.
    std::optional<ControlId> focused_text_box(const WindowModel& model)
    {
        const auto focus = model.focus();
        if (model.ended() || !focus || kind_of(*focus) != ControlKind::text_box)
            return std::nullopt;
        return focus;
    }

    // Replaces the characters [start, start + length) of the box's text and puts the caret at `caret`.
    void replace_characters(
        WindowModel& model, ControlId box, std::size_t start, std::size_t length, std::string_view insert)
    {
        const std::string_view text = model.text(box);
        // Byte offset of character `start`. `to` then counts `length` characters on from there, so
        // a multi-byte character is never split: in "aéb", start 1 and length 1 give bytes 1 to 3.
        const std::size_t from = utf8::offset_of(text, start);
        const std::size_t to = from + utf8::offset_of(text.substr(from), length);
        std::string edited;
        edited.reserve(text.size() - (to - from) + insert.size());
        edited.append(text.substr(0, from)).append(insert).append(text.substr(to));
        // The caret lands just after the inserted characters. edit_text raises the change event
        // only when the text actually differs.
        model.edit_text(box, std::move(edited), start + utf8::character_count(insert));
    }

}

std::optional<KeyEdit> edit_for_key(WindowModel& model, std::int32_t key_code)
{
    const auto box = focused_text_box(model);
    if (!box)
        return std::nullopt;
    // The octet box's handler may rewrite key_code here, so the code is read only after this call.
    model.raise_key_press(*box, key_code);
    // The key goes into the box it was pressed in, even when its key press moved the focus on.
    KeyEdit edit { .box = *box, .kind = KeyEdit::Kind::nothing, .character = {} };
    // A code of 0 means the handler dropped the key, and a handler may also have ended the
    // program. Either way the key does nothing to the box.
    if (key_code == 0 || model.ended())
        return edit;
    if (key_code == backspace_code)
        edit.kind = KeyEdit::Kind::erase_backward;
    else if (!is_control_code(key_code)) {
        edit.kind = KeyEdit::Kind::insert;
        edit.character = utf8::encode(static_cast<char32_t>(key_code));
    }
    return edit;
}

void press_key(WindowModel& model, std::int32_t key_code)
{
    const auto edit = edit_for_key(model, key_code);
    if (!edit)
        return;
    const TextSelection selection = model.selection(edit->box);
    switch (edit->kind) {
    case KeyEdit::Kind::nothing:
        break;
    case KeyEdit::Kind::erase_backward:
        // With a selection, Backspace deletes just the selection. With none, it deletes the
        // character before the caret, and at position 0 it does nothing.
        if (selection.length > 0)
            replace_characters(model, edit->box, selection.start, selection.length, {});
        else if (selection.start > 0)
            replace_characters(model, edit->box, selection.start - 1, 1, {});
        break;
    case KeyEdit::Kind::insert:
        replace_characters(model, edit->box, selection.start, selection.length, edit->character);
        break;
    }
}

void type_text(WindowModel& model, std::string_view text)
{
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t next = utf8::next_boundary(text, offset);
        // Each character is decoded alone and pressed as its own key. press_key looks up the focus
        // again each time, so a handler that moves the focus sends the rest of the text elsewhere.
        press_key(model, static_cast<std::int32_t>(utf8::decode_single(text.substr(offset, next - offset))));
        offset = next;
    }
}

void paste(WindowModel& model, std::string_view text)
{
    const auto box = focused_text_box(model);
    if (!box)
        return;
    // A whole address fills the four boxes and the mask, whichever octet box it was pasted into.
    if (sub_address_index(*box)) {
        if (const auto address = read_whole_address(text)) {
            enter_whole_address(model, *box, *address);
            return;
        }
    }
    const TextSelection selection = model.selection(*box);
    // Sanitized so the model receives valid UTF-8. No key press is raised for pasted text.
    replace_characters(model, *box, selection.start, selection.length, utf8::sanitized(text));
}

void click_into(WindowModel& model, ControlId box)
{
    if (model.ended() || kind_of(box) != ControlKind::text_box)
        return;
    // Caret at the end with nothing selected, set before set_focus so the focus handler already
    // sees it.
    model.set_selection(box, utf8::character_count(model.text(box)), 0);
    model.set_focus(box);
}

void press_tab(WindowModel& model, TabDirection direction)
{
    if (model.ended())
        return;
    const auto order = focus_order();
    const auto focus = model.focus();
    auto current = focus ? std::find(order.begin(), order.end(), *focus) : order.end();
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    // With no focus, or a focus outside the order, start just before the first stop (forward, -1)
    // or just after the last (backward, count). The first step then lands on an end.
    std::ptrdiff_t position
        = current == order.end() ? (direction == TabDirection::forward ? -1 : count) : current - order.begin();
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        // Adding count - 1 modulo count steps back one without going negative: with 10 controls,
        // position 0 becomes 9.
        position = (position + (direction == TabDirection::forward ? 1 : count - 1)) % count;
        const ControlId candidate = order[static_cast<std::size_t>(position)];
        if (!layout_of(candidate).tab_stop)
            continue;
        // Wrapping round to the control that already has the focus changes nothing, not even its
        // selection.
        if (candidate == focus)
            return;
        model.set_selection(candidate, 0, utf8::character_count(model.text(candidate)));
        model.set_focus(candidate);
        return;
    }
}

void drag_scroll_bar(WindowModel& model, long long value)
{
    // Clamped while still a long long, so a value like 70000 becomes 32 instead of wrapping when
    // narrowed to int16.
    model.move_scroll_bar(
        static_cast<std::int16_t>(std::clamp<long long>(value, mask_bits_minimum, mask_bits_maximum)));
}

bool press_mask_key(WindowModel& model, MaskKey key)
{
    const auto box = focused_text_box(model);
    if (!box || !sub_address_index(*box))
        return false;
    const int step = key == MaskKey::up ? 1 : -1;
    // drag_scroll_bar clamps the value, so Up at 32 stays at 32 and raises no change event.
    drag_scroll_bar(model, model.scroll_value() + step);
    return true;
}

void press_escape(WindowModel& model)
{
    // Ignored by the model once the program has ended.
    model.click(ControlId::Command2);
}

} // namespace kestrin

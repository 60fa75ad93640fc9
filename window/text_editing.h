// What a toolkit does with the user's keys, clicks and pastes, done without one: the driver, the tests and
// the fuzzer act on the model through these. Every edit goes through the model's events, so handlers run
// exactly as they do under the real window. Positions count characters.
#pragma once

#include "window/character_codes.h"
#include "window/window_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

enum class TabDirection {
    forward,
    backward,
};

// What a key does to the text box it was pressed in, once its key press has run.
struct KeyEdit {
    enum class Kind {
        nothing, // dropped by its key press (code 0), a control code other than Backspace, or the key ended the program
        erase_backward, // Backspace: the selection, or the character before the caret
        insert, // `character` replaces the selection or goes in at the caret
    };
    ControlId box;
    Kind kind { Kind::nothing };
    std::string character; // UTF-8, for insert only
};

// The one rule for a key with a character code: raises the focused text box's key press, which may change
// the code, and says what the key then does to that box. A toolkit binding applies the edit to its widget;
// press_key applies it to the model. No text box in focus, or an ended program: the key goes nowhere.
[[nodiscard]] std::optional<KeyEdit> edit_for_key(WindowModel& model, std::int32_t key_code);

// A key with a character code in the focused control, edited as edit_for_key says.
void press_key(WindowModel& model, std::int32_t key_code);

// Each character of `text` as a key of its own, as press_key takes it.
void type_text(WindowModel& model, std::string_view text);

// The text replaces the focused text box's selection: no key press, at most one change event. A whole
// address pasted into an octet box instead fills all four boxes and the scroll bar (whole_address.h).
void paste(WindowModel& model, std::string_view text);

// A click into a text box puts the caret at the end of its text and gives it the focus, with its focus
// event where it has one.
void click_into(WindowModel& model, ControlId box);

// Tab and Shift+Tab move through the tab stops in tab-index order, wrapping round. A text box reached this
// way has its whole text selected before its focus event runs.
void press_tab(WindowModel& model, TabDirection direction);

// The user moves the scroll bar to a value, held within 1..32; the focus stays where it is.
void drag_scroll_bar(WindowModel& model, long long value);

enum class MaskKey {
    up, // one bit longer, as the scroll bar's right arrow
    down, // one bit shorter, as its left arrow
};

// Up or Down in an octet box: the mask length moves by one, held within 1..32, exactly as a click on the
// scroll bar's arrow does (one change event when the value changes, none at an end). The focus and the
// selection stay where they are. Returns false, changing nothing, when the focus is not in an octet box.
bool press_mask_key(WindowModel& model, MaskKey key);

// Esc, wherever the focus is: the program ends as the Exit button ends it.
void press_escape(WindowModel& model);

} // namespace kestrin

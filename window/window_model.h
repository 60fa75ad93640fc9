// The window kestrin without a toolkit: one cell per control (a label's caption, a text box's text with
// its selection, the scroll bar's value), the window variable class_number, the input focus, and the six
// event bindings. A write that changes a text box's text or the scroll bar's value raises that control's
// change event at once, and the handler runs to its end inside the write.
//
// The handlers keep their given names. Their bodies live by concern: start-up and exit in
// window_model.cpp, the recalculation in recalculation.cpp, the octet boxes in address_entry.cpp.
// Turning keystrokes into text edits is left to the toolkit binding, or to text_editing.h without one.
#pragma once

#include "window/layout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// Start and length in characters, not bytes.
struct TextSelection {
    std::size_t start { 0 };
    std::size_t length { 0 };

    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// Sees every write of a cell, so that a binding can mirror it, without the model knowing any toolkit.
class WindowObserver {
public:
    virtual ~WindowObserver() = default;
    // A caption, text or value was written, whether or not it changed. Called before the change event.
    virtual void cell_written(ControlId id) = 0;
    virtual void selection_set(ControlId) { }
    virtual void focus_moved(ControlId) { }
    virtual void program_ended() { }
};

class WindowModel {
public:
    // The created state: every cell holds its initial content, class_number is 0, nothing has the focus.
    WindowModel();

    WindowModel(const WindowModel&) = delete;
    WindowModel& operator=(const WindowModel&) = delete;

    // Start-up as the program does it: the load event, then the focus to sub_address(0) with its focus event.
    void start();

    void set_observer(WindowObserver* observer) { observer_ = observer; }

    // Cells, as the logic reads and writes them.
    [[nodiscard]] std::string_view text(ControlId id) const { return texts_[slot(id)]; }
    void set_text(ControlId id, std::string_view text);
    [[nodiscard]] std::int16_t scroll_value() const { return scroll_value_; }
    void set_scroll_value(std::int16_t value);
    [[nodiscard]] TextSelection selection(ControlId id) const { return selections_[slot(id)]; }
    // A selection reaching past the end of the text ends at the end.
    void set_selection(ControlId id, std::size_t start, std::size_t length);
    [[nodiscard]] std::optional<ControlId> focus() const { return focus_; }
    // Moves the input focus; a control that gains it raises its focus event. Focus already there: nothing.
    void set_focus(ControlId id);
    [[nodiscard]] std::int16_t class_number() const { return class_number_; }

    [[nodiscard]] bool ended() const { return ended_; }
    [[nodiscard]] std::uint64_t recalculation_count() const { return recalculation_count_; }

    // What the toolkit raises for the user's actions. Ignored once the program has ended.
    // A key that yields a character code, before it takes effect; the code may come back changed, 0 drops it.
    void raise_key_press(ControlId id, std::int32_t& key_code);
    // The user changed a text box's text (typing, deleting, pasting): the caret ends where `caret` says.
    void edit_text(ControlId id, std::string text, std::size_t caret);
    // The user moved the scroll bar; the value is held within its range.
    void move_scroll_bar(std::int16_t value);
    void click(ControlId id);

    // The handlers.
    void Form_Load();
    void Command2_Click();
    void scr_mask_bits_Change();
    void sub_address_KeyPress(std::int16_t Index, std::int32_t& KeyAscii);
    void sub_address_GotFocus(std::int16_t Index);
    void sub_address_Change(std::int16_t Index);
    // Empty: see address_entry.cpp.
    void fill_subnet_dropdowns();

private:
    [[nodiscard]] std::string joined_cells(ControlId first) const;
    void raise_change(ControlId id);
    void raise_got_focus(ControlId id);
    void notify_written(ControlId id)
    {
        if (observer_ != nullptr)
            observer_->cell_written(id);
    }

    std::array<std::string, control_count> texts_;
    std::array<TextSelection, control_count> selections_ {};
    std::int16_t scroll_value_ { mask_bits_initial };
    std::int16_t class_number_ { 0 };
    std::optional<ControlId> focus_;
    bool ended_ { false };
    std::uint64_t recalculation_count_ { 0 };
    WindowObserver* observer_ { nullptr };
};

} // namespace kestrin

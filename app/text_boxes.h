// The window's two kinds of text box as Qt widgets: single-line boxes and the multi-line txt_hosts. They
// hand every key with a character code, every input-method commit, every paste or drop into a single-line
// box, every gain of the focus and the end of a click that brought it to a listener instead of acting on
// them alone, and carry out on their text what the listener decides. Caret moves by the mouse or the arrow
// keys stay with the widget. They know nothing of the model.
#pragma once

#include "window/layout.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

class QMenu;

namespace kestrin {

class TextBoxListener {
public:
    virtual ~TextBoxListener() = default;
    // The codes of one key, or of the characters an input method committed, in the box with the focus.
    virtual void keys_typed(std::span<const std::int32_t> codes) = 0;
    // The user changed the text: typing, deleting, pasting, cutting, dropping, undoing.
    virtual void text_edited(ControlId box) = 0;
    // Text pasted or dropped into a single-line box, before the box takes it: true when the listener has
    // dealt with it itself, and the box then leaves its text alone.
    virtual bool paste_taken(ControlId box, const QString& text) = 0;
    // A large paste, not yet shown: the box's text would become `text` with the caret at `caret`
    // (characters). The listener decides what the box shows.
    virtual void large_paste(ControlId box, const QString& text, std::size_t caret) = 0;
    virtual void focus_gained(ControlId box, Qt::FocusReason reason) = 0;
    // A left click that gave the box the focus ended without selecting anything. Qt has put the caret
    // where the user clicked; a click into a box that had the focus already is the widget's alone.
    virtual void focus_click_ended(ControlId box) = 0;
};

// What the binding does with either kind of box. Positions count characters.
class TextBox {
public:
    virtual ~TextBox() = default;
    [[nodiscard]] virtual QString contents() const = 0;
    // A write by the model: shows the text with the caret at its end, and reports no edit; a box without the
    // focus shows the text from its start, with the caret there.
    virtual void show_text(const QString& text) = 0;
    virtual void select_characters(std::size_t start, std::size_t length) = 0;
    [[nodiscard]] virtual std::size_t caret() const = 0;
    // What a typed character does: it replaces the selection, or goes in at the caret.
    virtual void type_character(const QString& character) = 0;
    // What Backspace does: it deletes the selection, or the character before the caret.
    virtual void erase_backward() = 0;
};

// Follows a click that gives a box the focus: Qt moves the focus before it delivers the press, and the
// release ends the click.
class FocusClick {
public:
    void focus_gained(Qt::FocusReason reason) { focus_from_mouse_ = reason == Qt::MouseFocusReason; }
    void focus_lost() { focus_from_mouse_ = press_brought_focus_ = false; }
    void pressed(Qt::MouseButton button)
    {
        press_brought_focus_ = focus_from_mouse_ && button == Qt::LeftButton;
        focus_from_mouse_ = false;
    }
    // True when the release ends a left click that brought the focus.
    [[nodiscard]] bool released(Qt::MouseButton button)
    {
        return button == Qt::LeftButton && std::exchange(press_brought_focus_, false);
    }

private:
    bool focus_from_mouse_ { false };
    bool press_brought_focus_ { false };
};

// What both kinds of box do over their Qt base: keys and input-method commits go to the listener, and a
// gain of the focus and the end of a click that brought it are reported. A box without the focus shows its
// text from the start. The kinds differ in how they paste, show their start and build their context menu.
template<class QtBase> class TextBoxWidget : public QtBase, public TextBox {
public:
    TextBoxWidget(ControlId id, TextBoxListener& listener, QWidget* parent)
        : QtBase(parent)
        , id_(id)
        , listener_(listener)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    const ControlId id_;
    TextBoxListener& listener_;

private:
    // Brings the start of the text into view when the box has no focus.
    virtual void show_start() = 0;
    [[nodiscard]] virtual bool has_selection() const = 0;
    // The box's context menu for a click at `at`, to be shown and then deleted.
    [[nodiscard]] virtual QMenu* context_menu(QPoint at) = 0;

    FocusClick focus_click_;
};

extern template class TextBoxWidget<QLineEdit>;
extern template class TextBoxWidget<QPlainTextEdit>;

class SingleLineBox final : public TextBoxWidget<QLineEdit> {
public:
    SingleLineBox(ControlId id, TextBoxListener& listener, QWidget* parent);

    [[nodiscard]] QString contents() const override { return text(); }
    void show_text(const QString& text) override;
    void select_characters(std::size_t start, std::size_t length) override;
    [[nodiscard]] std::size_t caret() const override;
    void type_character(const QString& character) override { insert(character); }
    void erase_backward() override { backspace(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void show_start() override;
    [[nodiscard]] bool has_selection() const override { return hasSelectedText(); }
    [[nodiscard]] QMenu* context_menu(QPoint at) override;
    void paste_from(QClipboard::Mode mode);
};

// Wraps at its width and has no scroll bars; Tab moves the focus on rather than going into the text.
// A text written by the model keeps each dotted address whole on a line: the blank before each octet shows
// as a no-break space, one character for one, so positions, selections and the caret are unchanged. Every
// way out of the widget (contents(), a copy, a drag, the accessible text) gives those back as blanks; a
// no-break space the user typed or pasted stays one.
class MultiLineBox final : public TextBoxWidget<QPlainTextEdit> {
public:
    MultiLineBox(ControlId id, TextBoxListener& listener, QWidget* parent);

    [[nodiscard]] QString contents() const override;
    void show_text(const QString& text) override;
    void select_characters(std::size_t start, std::size_t length) override;
    [[nodiscard]] std::size_t caret() const override;
    void type_character(const QString& character) override;
    void erase_backward() override;
    // Replaces the characters from `start` to `end` (UTF-16 positions) as the user's edit.
    void replace_range(int start, int end, const QString& text);

    // Called with the standard context menu before it pops up, to add actions of the caller's.
    void set_menu_additions(std::function<void(QMenu&)> add) { menu_additions_ = std::move(add); }

protected:
    [[nodiscard]] QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void show_start() override;
    [[nodiscard]] bool has_selection() const override { return textCursor().hasSelection(); }
    [[nodiscard]] QMenu* context_menu(QPoint at) override;

    bool showing_model_text_ { false };
    std::function<void(QMenu&)> menu_additions_;
};

} // namespace kestrin

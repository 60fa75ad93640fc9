/*
 * Registers a factory with Qt's accessibility layer that answers for each MultiLineBox with one
 * object giving the widget, text and editable-text interfaces. Every read goes through the box's
 * contents() and its text cursor, so offsets count characters of that text. Every write is a
 * position clamped into 0..characterCount() and handed to the box's text cursor or to
 * replace_range. Objects that are not a MultiLineBox get null from the factory and are left to
 * Qt's other factories.
 */
#include "app/hosts_accessible.h"

#include "app/text_boxes.h"

#include <QAccessibleWidget>
#include <QTextCursor>

#include <algorithm>

namespace kestrin {

namespace {

    class HostsAccessible final : public QAccessibleWidget,
                                  public QAccessibleTextInterface,
                                  public QAccessibleEditableTextInterface {
    public:
        explicit HostsAccessible(MultiLineBox* box)
            : QAccessibleWidget(box, QAccessible::EditableText)
            , box_(box)
        {
        }

        // Qt asks for each interface by type; the two text interfaces are this same object seen
        // through its other bases, and any other type falls to the widget's own answer.
        void* interface_cast(QAccessible::InterfaceType type) override
        {
            if (type == QAccessible::TextInterface)
                return static_cast<QAccessibleTextInterface*>(this);
            if (type == QAccessible::EditableTextInterface)
                return static_cast<QAccessibleEditableTextInterface*>(this);
            return QAccessibleWidget::interface_cast(type);
        }

        // Editable and read-only are read from the box at each call, so a box made read-only later
        // reports it without a new interface.
        QAccessible::State state() const override
        {
            QAccessible::State state = QAccessibleWidget::state();
            state.editable = !box_->isReadOnly();
            state.readOnly = box_->isReadOnly();
            state.multiLine = true;
            state.selectableText = true;
            return state;
        }

        QString text(QAccessible::Text kind) const override
        {
            // The value a screen reader reads is the box's contents(); name, description and the
            // rest stay the widget's.
            if (kind == QAccessible::Value)
                return box_->contents();
            return QAccessibleWidget::text(kind);
        }

        // A text cursor holds at most one selection, so only index 0 exists; any other index, or
        // no selection, still writes both out-parameters as 0..0.
        void selection(int index, int* start, int* end) const override
        {
            const QTextCursor cursor = box_->textCursor();
            *start = *end = 0;
            if (index == 0 && cursor.hasSelection()) {
                *start = cursor.selectionStart();
                *end = cursor.selectionEnd();
            }
        }
        int selectionCount() const override { return box_->textCursor().hasSelection() ? 1 : 0; }
        // The new selection replaces the one at index 0, as the cursor cannot hold two.
        void addSelection(int start, int end) override { setSelection(0, start, end); }
        void removeSelection(int index) override
        {
            if (index != 0)
                return;
            QTextCursor cursor = box_->textCursor();
            cursor.clearSelection();
            box_->setTextCursor(cursor);
        }
        void setSelection(int index, int start, int end) override
        {
            if (index != 0)
                return;
            // The anchor goes to start and the caret to end, so start 10, end 3 on a
            // five-character text clamps to 5 and 3: a backward selection.
            QTextCursor cursor = box_->textCursor();
            cursor.setPosition(clamped(start));
            cursor.setPosition(clamped(end), QTextCursor::KeepAnchor);
            box_->setTextCursor(cursor);
        }

        int cursorPosition() const override { return box_->textCursor().position(); }
        void setCursorPosition(int position) override
        {
            QTextCursor cursor = box_->textCursor();
            cursor.setPosition(clamped(position));
            box_->setTextCursor(cursor);
        }

        QString text(int start, int end) const override
        {
            const QString all = box_->contents();
            // An end below zero or past the text means the text's end; start is then clamped into
            // 0..end, so text(8, 4) on "abcdef" gives start 4, end 4 and an empty string.
            if (end < 0 || end > all.size())
                end = static_cast<int>(all.size());
            start = std::clamp(start, 0, end);
            return all.mid(start, end - start);
        }
        int characterCount() const override { return static_cast<int>(box_->contents().size()); }

        QRect characterRect(int offset) const override
        {
            QTextCursor cursor(box_->document());
            cursor.setPosition(clamped(offset));
            // cursorRect gives the caret's narrow rectangle; it is widened to the character's
            // advance where the offset names a character, and moved from viewport to global
            // coordinates.
            QRect rect = box_->cursorRect(cursor);
            const QString all = box_->contents();
            if (offset >= 0 && offset < all.size())
                rect.setWidth(box_->fontMetrics().horizontalAdvance(all[offset]));
            return { box_->viewport()->mapToGlobal(rect.topLeft()), rect.size() };
        }
        int offsetAtPoint(const QPoint& point) const override
        {
            // The point arrives in global coordinates and is mapped into the viewport, where
            // cursorForPosition measures.
            return box_->cursorForPosition(box_->viewport()->mapFromGlobal(point)).position();
        }
        // The box has no scroll bars to move.
        void scrollToSubstring(int, int) override { }
        // The box carries no formatting: one run over the whole text with no attributes.
        QString attributes(int, int* start, int* end) const override
        {
            *start = 0;
            *end = characterCount();
            return {};
        }

        // A deletion is a replacement by empty text, so it takes the box's own editing path.
        void deleteText(int start, int end) override { box_->replace_range(clamped(start), clamped(end), {}); }
        void insertText(int offset, const QString& text) override
        {
            box_->replace_range(clamped(offset), clamped(offset), text);
        }
        void replaceText(int start, int end, const QString& text) override
        {
            box_->replace_range(clamped(start), clamped(end), text);
        }

    private:
        // Re-reads contents() at each call, so the bound follows the text as it is when the call
        // is made.
        int clamped(int position) const { return std::clamp(position, 0, characterCount()); }

        MultiLineBox* box_;
    };

    // The class name is not looked at; the dynamic cast alone decides whether this factory
    // answers.
    QAccessibleInterface* hosts_accessible(const QString&, QObject* object)
    {
        if (auto* box = dynamic_cast<MultiLineBox*>(object))
            return new HostsAccessible(box);
        return nullptr;
    }

}

void install_hosts_accessible()
{
    // A function-local static is initialised once, so repeated calls register the factory only
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(&hosts_accessible);
        return true;
    }();
    // The flag is only named here to keep compilers from warning of an unused variable.
    static_cast<void>(installed);
}

} // namespace kestrin

#include "app/text_boxes.h"

#include "app/key_event_codes.h"
#include "app/qt_text.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <limits>

namespace kestrin {

namespace {

    // True when the key went to the listener; the widget handles every other key itself.
    bool hand_over_key(QKeyEvent& event, TextBoxListener& listener)
    {
        const std::vector<std::int32_t> codes = character_codes(event);
        if (codes.empty())
            return false;
        event.accept();
        listener.keys_typed(codes);
        return true;
    }

    // Later versions of Qt name the standard menu's actions; Qt 6.4 leaves them unnamed, so there the
    // paste is known by its caption, in the line edit's own translation.
    QAction* standard_paste_action(const QMenu& menu)
    {
        const QString caption = QLineEdit::tr("&Paste");
        for (QAction* action : menu.actions()) {
            if (action->objectName() == QLatin1String("edit-paste") || action->text().section(u'\t', 0, 0) == caption) {
                action->setObjectName(QStringLiteral("edit-paste"));
                return action;
            }
        }
        return nullptr;
    }

    // An input method's text in the making stays with the widget, which shows it underlined; what it
    // commits goes to the listener character by character, as if typed.
    void hand_over_commit(QInputMethodEvent& event, TextBoxListener& listener)
    {
        event.accept();
        listener.keys_typed(character_codes(event.commitString()));
    }

    // Marks the no-break spaces that stand for blanks of the model's text.
    constexpr int shown_blank = QTextFormat::UserProperty + 1;

    // The blank before each octet of a dotted address (" 192. 168. 1. 65"): line breaks stay at the
    // blanks around "到" between the two addresses, which no digit follows.
    bool binds_an_octet(const QString& text, qsizetype position)
    {
        return text[position] == u' ' && position + 1 < text.size() && text[position + 1].isDigit();
    }

    // The format for text the user puts in: it must not inherit the mark of a neighbour.
    QTextCharFormat users_format(QTextCharFormat format)
    {
        format.clearProperty(shown_blank);
        return format;
    }

}

template<class QtBase> void TextBoxWidget<QtBase>::keyPressEvent(QKeyEvent* event)
{
    if (!hand_over_key(*event, listener_))
        QtBase::keyPressEvent(event);
}

template<class QtBase> void TextBoxWidget<QtBase>::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty()) {
        QtBase::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent preedit(event->preeditString(), event->attributes());
    QtBase::inputMethodEvent(&preedit);
    hand_over_commit(*event, listener_);
}

template<class QtBase> void TextBoxWidget<QtBase>::focusInEvent(QFocusEvent* event)
{
    QtBase::focusInEvent(event);
    focus_click_.focus_gained(event->reason());
    listener_.focus_gained(id_, event->reason());
}

template<class QtBase> void TextBoxWidget<QtBase>::focusOutEvent(QFocusEvent* event)
{
    focus_click_.focus_lost();
    QtBase::focusOutEvent(event);
    // A menu or another window takes the focus for a moment only; the caret stays where the user left it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        show_start();
}

template<class QtBase> void TextBoxWidget<QtBase>::mousePressEvent(QMouseEvent* event)
{
    focus_click_.pressed(event->button());
    QtBase::mousePressEvent(event);
}

template<class QtBase> void TextBoxWidget<QtBase>::mouseReleaseEvent(QMouseEvent* event)
{
    QtBase::mouseReleaseEvent(event);
    if (focus_click_.released(event->button()) && !has_selection())
        listener_.focus_click_ended(id_);
}

template<class QtBase> void TextBoxWidget<QtBase>::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = context_menu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

template class TextBoxWidget<QLineEdit>;
template class TextBoxWidget<QPlainTextEdit>;

SingleLineBox::SingleLineBox(ControlId id, TextBoxListener& listener, QWidget* parent)
    : TextBoxWidget(id, listener, parent)
{
    // A text box has no length limit; Qt's default stops at 32767 characters.
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textEdited, this, [this] { listener_.text_edited(id_); });
}

void SingleLineBox::show_text(const QString& shown)
{
    if (text() == shown)
        return;
    setText(shown);
    show_start();
}

// Qt scrolls a line edit to keep the caret in view; a box without the focus shows its text from the start,
// where a text too long for it (a paste) still begins.
void SingleLineBox::show_start()
{
    if (!hasFocus())
        setCursorPosition(0);
}

void SingleLineBox::select_characters(std::size_t start, std::size_t length)
{
    const QString current = text();
    const int from = utf16_position(current, start);
    const int to = utf16_position(current, start + length);
    if (to == from)
        setCursorPosition(from);
    else
        setSelection(from, to - from);
}

std::size_t SingleLineBox::caret() const
{
    return character_position(text(), cursorPosition());
}

void SingleLineBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        paste_from(QClipboard::Clipboard);
        return;
    }
    TextBoxWidget::keyPressEvent(event);
}

// Qt's line edit records an undo step for every pasted character and lays the whole text out: a megabyte
// takes it half a second. A paste that large goes to the listener first, so that a capped octet never
// reaches the widget at full length; it is not undoable. The clipboard is read once either way, and the
// listener sees every paste first, whatever its size: it may take the text whole instead (an address that
// fills every octet box), and the box then inserts nothing.
void SingleLineBox::paste_from(QClipboard::Mode mode)
{
    constexpr qsizetype large = 1 << 16;
    if (isReadOnly())
        return;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (listener_.paste_taken(id_, pasted))
        return;
    if (pasted.size() < large) {
        if (!pasted.isEmpty() || hasSelectedText())
            insert(pasted);
        return;
    }
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    QString edited = text();
    edited.replace(start, length, pasted);
    listener_.large_paste(id_, edited, character_position(edited, start + static_cast<int>(pasted.size())));
}

QMenu* SingleLineBox::context_menu(QPoint)
{
    QMenu* menu = createStandardContextMenu();
    if (QAction* paste_action = standard_paste_action(*menu)) {
        disconnect(paste_action, &QAction::triggered, nullptr, nullptr);
        connect(paste_action, &QAction::triggered, this, [this] { paste_from(QClipboard::Clipboard); });
    }
    return menu;
}

// A drop is a paste at the mouse. One that the listener takes is a copy, whatever the drag proposed, so
// that a box the text was dragged from keeps its text.
void SingleLineBox::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (isReadOnly() || !data->hasText() || !listener_.paste_taken(id_, data->text())) {
        QLineEdit::dropEvent(event);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Hides the caret that the drag showed where the text would have gone.
    QDragLeaveEvent leave;
    QLineEdit::dragLeaveEvent(&leave);
}

void SingleLineBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The press has put the caret under the mouse; the selection's text goes in there.
        event->accept();
        deselect();
        paste_from(QClipboard::Selection);
        return;
    }
    TextBoxWidget::mouseReleaseEvent(event);
}

MultiLineBox::MultiLineBox(ControlId id, TextBoxListener& listener, QWidget* parent)
    : TextBoxWidget(id, listener, parent)
{
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Qt keeps four pixels around the text, which leaves a whole address and the two lines of a host range
    // no room inside the box's frame.
    document()->setDocumentMargin(1);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_model_text_)
            listener_.text_edited(id_);
    });
}

QString MultiLineBox::contents() const
{
    // The raw text, as the user typed it: toPlainText() would turn every no-break space into a blank.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (!fragment.fragment().charFormat().hasProperty(shown_blank))
                continue;
            const int end = fragment.fragment().position() + fragment.fragment().length();
            for (int position = fragment.fragment().position(); position < end; ++position) {
                if (text[position] == QChar::Nbsp)
                    text[position] = u' ';
            }
        }
    }
    return text;
}

void MultiLineBox::show_text(const QString& shown)
{
    if (contents() == shown)
        return;
    showing_model_text_ = true;
    QString displayed = shown;
    QList<qsizetype> bound;
    for (qsizetype position = 0; position < shown.size(); ++position) {
        if (binds_an_octet(shown, position)) {
            displayed[position] = QChar::Nbsp;
            bound.append(position);
        }
    }
    setPlainText(displayed);
    // Marking is no edit of the user's: it leaves nothing to undo.
    document()->setUndoRedoEnabled(false);
    QTextCharFormat mark;
    mark.setProperty(shown_blank, true);
    // One edit block, so that the document lays its text out once, not again after every mark.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (const qsizetype position : bound) {
        cursor.setPosition(static_cast<int>(position));
        cursor.setPosition(static_cast<int>(position) + 1, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(mark);
    }
    cursor.endEditBlock();
    document()->setUndoRedoEnabled(true);
    moveCursor(QTextCursor::End);
    show_start();
    showing_model_text_ = false;
}

// As in a single-line box: without the focus, the first line shows, whatever the caret keeps in view.
void MultiLineBox::show_start()
{
    if (!hasFocus())
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void MultiLineBox::type_character(const QString& character)
{
    QTextCursor cursor = textCursor();
    replace_range(cursor.selectionStart(), cursor.selectionEnd(), character);
}

void MultiLineBox::replace_range(int start, int end, const QString& text)
{
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.insertText(text, users_format(cursor.charFormat()));
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* MultiLineBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(contents().mid(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()));
    return data;
}

void MultiLineBox::insertFromMimeData(const QMimeData* source)
{
    if (source == nullptr || !source->hasText() || isReadOnly())
        return;
    const QTextCursor cursor = textCursor();
    replace_range(cursor.selectionStart(), cursor.selectionEnd(), source->text());
}

void MultiLineBox::select_characters(std::size_t start, std::size_t length)
{
    const QString current = contents();
    QTextCursor cursor(document());
    cursor.setPosition(utf16_position(current, start));
    cursor.setPosition(utf16_position(current, start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

std::size_t MultiLineBox::caret() const
{
    return character_position(contents(), textCursor().position());
}

void MultiLineBox::erase_backward()
{
    QTextCursor cursor = textCursor();
    cursor.deletePreviousChar();
    setTextCursor(cursor);
}

QMenu* MultiLineBox::context_menu(QPoint at)
{
    QMenu* menu = createStandardContextMenu(at);
    if (menu_additions_) {
        menu->addSeparator();
        menu_additions_(*menu);
    }
    return menu;
}

} // namespace kestrin

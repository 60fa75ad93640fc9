#include "app/key_event_codes.h"

#include "window/character_codes.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <array>

namespace kestrin {

namespace {

    constexpr std::int32_t carriage_return = 13;
    constexpr std::int32_t escape = 27;
    constexpr std::int32_t replacement_character = 0xFFFD;

    constexpr std::array editing_shortcuts {
        QKeySequence::Copy,
        QKeySequence::Cut,
        QKeySequence::Paste,
        QKeySequence::SelectAll,
        QKeySequence::Undo,
        QKeySequence::Redo,
    };

}

std::vector<std::int32_t> character_codes(const QKeyEvent& event)
{
    if (std::any_of(editing_shortcuts.begin(), editing_shortcuts.end(),
            [&event](QKeySequence::StandardKey shortcut) { return event.matches(shortcut); }))
        return {};

    // These keys yield their code whatever the platform puts into the event's text; Delete yields none,
    // although X11 gives it the text DEL.
    switch (event.key()) {
    case Qt::Key_Backspace:
        return { backspace_code };
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return { carriage_return };
    case Qt::Key_Escape:
        return { escape };
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }

    const QString text = event.text();
    if (text.isEmpty())
        return {};
    // With Control held, X11 turns letters into control codes but leaves digits and signs as they are;
    // those are shortcuts that do nothing here, not characters to insert.
    const bool printable = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
    if (printable && (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return {};
    return character_codes(text);
}

std::vector<std::int32_t> character_codes(const QString& text)
{
    std::vector<std::int32_t> codes;
    codes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar unit = text.at(at);
        if (unit.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            codes.push_back(static_cast<std::int32_t>(QChar::surrogateToUcs4(unit, text.at(at + 1))));
            ++at;
        } else if (unit.isSurrogate()) {
            codes.push_back(replacement_character);
        } else {
            codes.push_back(unit.unicode());
        }
    }
    return codes;
}

} // namespace kestrin

// What a widget of the window shows, as text, for comparing the real window with the model's cells.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QString>

namespace kestrin::testing {

inline QString shown_text(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* box = qobject_cast<QLineEdit*>(widget))
        return box->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget))
        return box->toPlainText();
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text();
    if (auto* bar = qobject_cast<QScrollBar*>(widget))
        return QString::number(bar->value());
    return {};
}

} // namespace kestrin::testing

// Shared by the window tests: a started and shown window, and what a widget of it shows as text, for
// comparing the real window with the model's cells.
#pragma once

#include "app/qt_text.h"
#include "app/window_binding.h"
#include "window/window_model.h"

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

// A fresh model and its window, started and shown as the program does it.
struct Window {
    WindowModel model;
    WindowBinding binding { model };

    Window()
    {
        model.start();
        binding.show();
    }

    template<class Widget = QWidget> Widget* widget(ControlId id) const
    {
        return qobject_cast<Widget*>(binding.widget(id));
    }
    QLineEdit* box(ControlId id) const { return widget<QLineEdit>(id); }
    QScrollBar* scroll_bar() const { return widget<QScrollBar>(ControlId::scr_mask_bits); }
    QPlainTextEdit* hosts() const { return widget<QPlainTextEdit>(ControlId::txt_hosts); }
    QString text(ControlId id) const { return to_qstring(model.text(id)); }
};

} // namespace kestrin::testing

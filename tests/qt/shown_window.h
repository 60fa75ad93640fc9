// Shared by the window tests: a started and shown window, what a widget of it shows as text, and the
// comparison of every widget with the model's cells.
#pragma once

#include "app/qt_text.h"
#include "app/window_binding.h"
#include "window/window_model.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace kestrin::testing {

// Gives the text a widget shows, chosen by its type: a scroll bar's value as a number, and an
// empty string for any other type, which then matches only a cell whose text is empty.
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
    // The model is declared before the binding so that it is built first, since the binding is
    // constructed on it.
    WindowModel model;
    WindowBinding binding { model };

    Window()
    {
        // The model is started before the binding shows the window, so the window first shows the
        // started model's cells.
        model.start();
        binding.show();
    }

    template<class Widget = QWidget> Widget* widget(ControlId id) const
    {
        // Null when the control's widget is not of the asked type.
        return qobject_cast<Widget*>(binding.widget(id));
    }
    QLineEdit* box(ControlId id) const { return widget<QLineEdit>(id); }
    QScrollBar* scroll_bar() const { return widget<QScrollBar>(ControlId::scr_mask_bits); }
    QPlainTextEdit* hosts() const { return widget<QPlainTextEdit>(ControlId::txt_hosts); }
    QString text(ControlId id) const { return to_qstring(model.text(id)); }
};

// True only if the window became active in time; the focus check in differences_from_model applies
// only to an active window.
inline bool activate(Window& window)
{
    QApplication::setActiveWindow(&window.binding.window());
    return QTest::qWaitForWindowActive(&window.binding.window());
}

// Every widget against its cell, and the focus against the model's: the names of those that differ.
inline QString differences_from_model(const Window& window)
{
    QStringList differences;
    for (const ControlLayout& layout : control_layouts) {
        QWidget* widget = window.binding.widget(layout.id);
        const QString name = to_qstring(display_name(layout.id));
        // Scroll bars compare their value with the model's scroll value; frames and lines are
        // skipped, as they carry no text.
        if (layout.kind == ControlKind::scroll_bar) {
            if (window.scroll_bar()->value() != window.model.scroll_value())
                differences << QStringLiteral("%1: %2, model %3")
                                   .arg(name)
                                   .arg(window.scroll_bar()->value())
                                   .arg(window.model.scroll_value());
        } else if (layout.kind != ControlKind::frame && layout.kind != ControlKind::line) {
            // Each other widget's shown text must equal its cell's text exactly.
            if (shown_text(widget) != window.text(layout.id))
                differences
                    << QStringLiteral("%1: \"%2\", model \"%3\"").arg(name, shown_text(widget), window.text(layout.id));
        }
    }
    const auto focus = window.model.focus();
    // With no focus in the model, the expected widget is null, so any focused widget counts as a
    // difference.
    QWidget* focused = focus ? window.binding.widget(*focus) : nullptr;
    if (window.binding.window().isActiveWindow() && QApplication::focusWidget() != focused)
        differences << QStringLiteral("focus: %1, model %2")
                           .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none",
                               focused ? focused->objectName() : "none");
    // Empty when nothing differs; otherwise the differences, joined by "; ".
    return differences.join(QStringLiteral("; "));
}

} // namespace kestrin::testing

// Fails the test with the differences as its message; the do-while makes the macro a single
// statement.
#define CHECK_MIRRORS_MODEL(window)                                                                                    \
    do {                                                                                                               \
        const QString differences = kestrin::testing::differences_from_model(window);                                  \
        QVERIFY2(differences.isEmpty(), qPrintable(differences));                                                      \
    } while (false)

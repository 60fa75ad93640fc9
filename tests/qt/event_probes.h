// What the window's Qt tests share to watch and send events: a recorder of the key presses that reach a
// widget, a deadline that ends a test's event loop when the program does not, and a right click's menu.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

namespace kestrin::testing {

// Records the key presses that reach one widget.
class KeyRecorder final : public QObject {
public:
    explicit KeyRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QList<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
};

// Ends the test's event loop with 1 when the program has not ended it before.
class Deadline {
public:
    Deadline()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        timer_.start(10'000);
    }

private:
    QTimer timer_;
};

// Opens the context menu of a widget, of txt_hosts through its viewport, as a right click does; the menu,
// or nothing where none opened.
inline QMenu* open_context_menu(QWidget* widget)
{
    auto* hosts = qobject_cast<QPlainTextEdit*>(widget);
    QWidget* target = hosts ? hosts->viewport() : widget;
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(3, 3), target->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(target, &request);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

} // namespace kestrin::testing

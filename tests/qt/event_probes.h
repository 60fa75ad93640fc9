// What the window's Qt tests share to watch events: a recorder of the key presses that reach a widget, and a
// deadline that ends a test's event loop when the program does not.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QObject>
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

} // namespace kestrin::testing

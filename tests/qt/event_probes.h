// What the window's Qt tests (and the benchmarks of the windows) share to watch and send events: a recorder of
// the key presses that reach a widget, a count of the frames a window is drawn in, every due event handled, a
// deadline that ends a test's event loop when the program does not, and a right click's menu.
#pragma once

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPlainTextEdit>
#include <QSet>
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

// The frames a window is drawn in (each an update request to the window, which draws every widget with
// something to show again), the widgets they draw, and the widgets asked to lay out their children again.
class FramesDrawn final : public QObject {
public:
    explicit FramesDrawn(QWidget& window)
        : window_(window)
    {
        qApp->installEventFilter(this);
    }
    ~FramesDrawn() override { qApp->removeEventFilter(this); }
    int frames { 0 };
    QSet<QObject*> painted;
    QSet<QObject*> laid_out;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched == &window_)
            ++frames;
        if (event->type() == QEvent::Paint)
            painted.insert(watched);
        if (event->type() == QEvent::LayoutRequest)
            laid_out.insert(watched);
        return false;
    }

private:
    QWidget& window_;
};

// Every event that is due, handled, until none is left: the update request that draws the frame, and what a
// change leaves for later turns of the event loop, as the event loop would.
inline void settle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QCoreApplication::sendPostedEvents();
    while (dispatcher->processEvents(QEventLoop::AllEvents))
        QCoreApplication::sendPostedEvents();
}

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

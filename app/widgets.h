// The window's own widget classes, where Qt's stock widgets do not behave or draw as the window needs: the
// line control, the output labels, the scroll bar's arrow keys and the untitled frame. The window builder
// decides which control becomes which.
#pragma once

#include "app/results_copy.h"
#include "window/layout.h"

#include <QGroupBox>
#include <QLabel>
#include <QPoint>
#include <QScrollBar>
#include <QWidget>

namespace kestrin {

// A line control: a rule of the window's text colour between its two stored end points.
class LineWidget final : public QWidget {
public:
    LineWidget(QPoint from, QPoint to, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint from_;
    QPoint to_;
};

// An output label: its text can be selected with the mouse and copied from its context menu, while the
// label never takes the focus. Qt's selectable labels copy only by Ctrl+C, which needs the focus. The menu
// also copies every result, and an address compactly.
class OutputLabel final : public QLabel {
public:
    OutputLabel(ControlId id, ResultsSource& results, QWidget* parent);

protected:
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void become_selectable();

    ControlId id_;
    ResultsSource& results_;
};

// Qt's scroll bar takes Left for a step up and Right for a step down; here each arrow key moves the value
// the way of the arrow button beside it.
class ScrollBar final : public QScrollBar {
public:
    explicit ScrollBar(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A frame without a title, drawn as an etched rectangle. The style's own group box frame is a picture, and
// loading it starts Qt's image plugins and a thread pool before the first paint.
class PlainFrame final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrin

#include "app/widgets.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace kestrin {

LineWidget::LineWidget(QPoint from, QPoint to, QWidget* parent)
    : QWidget(parent)
    , from_(from)
    , to_(to)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(from_, to_);
}

OutputLabel::OutputLabel(ControlId id, ResultsSource& results, QWidget* parent)
    : QLabel(parent)
    , id_(id)
    , results_(results)
{
}

void OutputLabel::enterEvent(QEnterEvent* event)
{
    become_selectable();
    QLabel::enterEvent(event);
}

void OutputLabel::mousePressEvent(QMouseEvent* event)
{
    become_selectable();
    QLabel::mousePressEvent(event);
}

void OutputLabel::contextMenuEvent(QContextMenuEvent* event)
{
    become_selectable();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this,
        [this] { QGuiApplication::clipboard()->setText(selectedText()); });
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setEnabled(hasSelectedText());
    add_results_actions(*menu, id_, results_);
    menu->addSeparator();
    QAction* select_all = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), this,
        [this] { setSelection(0, static_cast<int>(text().size())); });
    select_all->setObjectName(QStringLiteral("select-all"));
    select_all->setEnabled(!text().isEmpty());
    menu->popup(event->globalPos());
    event->accept();
}

// A selectable label keeps a text document of its own and lays its text out through it, which made the
// dozen output labels a good part of the start-up time. Plain labels look the same, so a label becomes
// selectable only when the mouse first comes to it.
void OutputLabel::become_selectable()
{
    if (textInteractionFlags().testFlag(Qt::TextSelectableByMouse))
        return;
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // After the interaction flags, which would let a selectable label take the focus by a click.
    setFocusPolicy(Qt::NoFocus);
}

ScrollBar::ScrollBar(QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent)
{
}

void ScrollBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        triggerAction(event->key() == Qt::Key_Left ? SliderSingleStepSub : SliderSingleStepAdd);
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}

void PlainFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qDrawShadeRect(&painter, rect().adjusted(0, 0, -1, -1), palette(), true);
}

} // namespace kestrin

/*
 * Paints each plan cell from the model's Cell (text, boldness, colours) rather than from item data
 * roles: the background and focus frame through the style's primitives, the text through a
 * ShapedText cache. shape() fills that same cache with the font and room paint() will use, so a
 * later paint finds the line already shaped. Both act only on indexes of the view's plan model;
 * paint hands any other index to the base delegate and shape ignores it.
 */
#include "app/plan_row_delegate.h"

#include "app/plan_table_model.h"
#include "app/plan_table_view.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace kestrin {

PlanRowDelegate::PlanRowDelegate(PlanTableView& view)
    : QStyledItemDelegate(&view)
    , view_(view)
{
}

// Both fonts are rebuilt only when the view's font differs from the last one; on the first call
// the empty optional compares unequal, so they are built then. The returned reference lives in the
// delegate.
const QFont& PlanRowDelegate::cell_font(const QFont& view_font, bool bold) const
{
    if (view_font != plain_font_) {
        plain_font_ = view_font;
        bold_font_ = view_font;
        bold_font_.setBold(true);
    }
    return bold ? bold_font_ : *plain_font_;
}

int PlanRowDelegate::text_margin(const QWidget* widget)
{
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The same margin is taken off each side in shape() and paint(), so both measure the same
    // room.
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

void PlanRowDelegate::shape(const QStyleOptionViewItem& option, const QModelIndex& index, int width) const
{
    const PlanTableModel* model = view_.plan_model();
    if (model == nullptr || index.model() != model)
        return;
    const PlanTableModel::Cell cell = model->cell(index.row(), index.column());
    // A cell 120 wide with a margin of 3 leaves 114; empty text or no room shapes nothing.
    const int room = width - 2 * text_margin(option.widget);
    if (!cell.text.isEmpty() && room > 0)
        (void)shaped_.fitted(cell.text, cell_font(option.font, cell.bold), room);
}

void PlanRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const PlanTableModel* model = view_.plan_model();
    if (model == nullptr || index.model() != model) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const PlanTableModel::Cell cell = model->cell(index.row(), index.column());
    QStyleOptionViewItem item = option;
    item.font = cell_font(option.font, cell.bold);
    item.text = cell.text;
    item.features |= QStyleOptionViewItem::HasDisplay;
    // Disabled wins over everything; otherwise an active window draws in Normal and an inactive
    // one in Inactive.
    const QPalette::ColorGroup group = !item.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
        : item.state.testFlag(QStyle::State_Active)                                ? QPalette::Normal
                                                                                   : QPalette::Inactive;
    QColor text = cell.foreground.value_or(item.palette.color(group, QPalette::Text));
    const auto [marked_first, marked_count] = view_.marked_rows();
    // Marked rows run from marked_first up to, not including, marked_first + marked_count.
    if (index.row() >= marked_first && index.row() < marked_first + marked_count) {
        const QPalette::ColorRole plain
            = item.features.testFlag(QStyleOptionViewItem::Alternate) ? QPalette::AlternateBase : QPalette::Base;
        // The tint goes over the cell's own colour where it has one, else over the plain or
        // alternate base, and sets the text colour with it.
        const MarkedColours marked
            = marked_colours(item.palette, cell.background.value_or(item.palette.color(group, plain)), text);
        item.backgroundBrush = marked.background;
        text = marked.text;
    } else if (cell.background) {
        item.backgroundBrush = *cell.background;
    }
    const bool selected = item.state.testFlag(QStyle::State_Selected);
    // Selection is applied last, so a selected row draws in highlighted text whether or not it is
    // marked.
    if (selected)
        text = item.palette.color(group, QPalette::HighlightedText);

    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The panel draws background and selection first, and the text goes over it.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
    const int margin = text_margin(widget);
    painter->setPen(text);
    shaped_.draw(*painter, item.rect.adjusted(margin, 0, -margin, 0), item.displayAlignment, item.direction, item.text,
        item.font);

    if (item.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        // Copies the item's shared style fields (state, palette, direction) into the focus option
        // before its own are set.
        focus.QStyleOption::operator=(item);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &item, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor
            = item.palette.color(item.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled,
                selected ? QPalette::Highlight : QPalette::Window);
        // Inside the cell, as the style clips an item: at a fractional scale the frame's edge reaches past it.
        painter->save();
        painter->setClipRect(item.rect);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        painter->restore();
    }
}

} // namespace kestrin

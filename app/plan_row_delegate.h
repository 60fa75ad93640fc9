// Draws the planner's cells as the row view's own delegate would (a named row on its colour, a root's row in
// bold, marked rows under their tint, the selection and the focus frame by the style's primitives), without the
// style's item layout: each cell's text is a line shaped once and kept (app/shaped_text.h), placed where the
// style places an item's text. A repaint of the rows in sight then costs what drawing their glyphs costs, where
// the style shapes each cell's text three times over. What the cells say is the model's affair.
#pragma once

#include "app/shaped_text.h"

#include <QStyledItemDelegate>

#include <optional>

namespace kestrin {

class PlanTableView;

class PlanRowDelegate final : public QStyledItemDelegate {
public:
    explicit PlanRowDelegate(PlanTableView& view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Shapes the cell's line as paint() would draw it in a cell `width` wide, drawing nothing: a row shaped
    // while the window is idle costs its next frame only the drawing of its glyphs.
    void shape(const QStyleOptionViewItem& option, const QModelIndex& index, int width) const;
    [[nodiscard]] std::uint64_t lines_shaped() const { return shaped_.lines_shaped(); }

private:
    [[nodiscard]] const QFont& cell_font(const QFont& view_font, bool bold) const;
    // The room the style leaves on each side of an item's text.
    [[nodiscard]] static int text_margin(const QWidget* widget);

    const PlanTableView& view_;
    mutable ShapedText shaped_;
    mutable std::optional<QFont> plain_font_;
    mutable QFont bold_font_;
};

} // namespace kestrin

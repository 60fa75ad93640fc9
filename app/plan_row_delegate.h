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

private:
    const PlanTableView& view_;
    mutable ShapedText shaped_;
    mutable std::optional<QFont> plain_font_;
    mutable QFont bold_font_;
};

} // namespace kestrin

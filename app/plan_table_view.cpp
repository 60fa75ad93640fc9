#include "app/plan_table_view.h"

#include "app/divisions_area.h"
#include "app/plan_row_delegate.h"
#include "app/plan_table_model.h"

#include <QKeyEvent>

namespace kestrin {

PlanTableView::PlanTableView(QWidget* parent)
    : RowTableView(parent)
    , divisions_(new DivisionsArea(*this))
{
    // Named rows show their colours; alternate shading would fight them.
    setAlternatingRowColors(false);
    QAbstractItemDelegate* plain = itemDelegate();
    setItemDelegate(new PlanRowDelegate(*this));
    delete plain;
}

void PlanTableView::set_plan_model(PlanTableModel* model)
{
    model_ = model;
    setModel(model);
    // Every change of the rows or their labels changes the divisions in sight.
    connect(model, &QAbstractItemModel::modelReset, divisions_, [this] { divisions_->refresh(); });
    connect(model, &QAbstractItemModel::dataChanged, divisions_, [this] { divisions_->refresh(); });
    divisions_->refresh();
}

int PlanTableView::joined_columns(qint64 row, int column) const
{
    if (model_ != nullptr && column == PlanTableModel::summary_column && model_->is_root_row(static_cast<int>(row)))
        return model_->columnCount() - column;
    return 1;
}

// Every key of the planner acts on the current row, so a move with Ctrl (Ctrl+End to the last row) takes the
// selection with it, where a list of files would leave the selection behind and move only the focus.
QItemSelectionModel::SelectionFlags PlanTableView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    if (event != nullptr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->modifiers().testFlag(Qt::ControlModifier)) {
            const QKeyEvent moved(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier, key->text());
            return RowTableView::selectionCommand(index, &moved);
        }
    }
    return RowTableView::selectionCommand(index, event);
}

} // namespace kestrin

// The planner's rows: a RowTableView (nothing kept per row) whose root rows join their columns after the
// name into one cell for the summary line, with the divisions area to the right of the columns. The
// window binds its keys; this view only shows.
#pragma once

#include "app/row_table_view.h"

namespace kestrin {

class DivisionsArea;
class PlanTableModel;

class PlanTableView final : public RowTableView {
public:
    explicit PlanTableView(QWidget* parent);

    void set_plan_model(PlanTableModel* model);
    [[nodiscard]] PlanTableModel* plan_model() const { return model_; }
    [[nodiscard]] DivisionsArea& divisions() const { return *divisions_; }

protected:
    [[nodiscard]] int joined_columns(qint64 row, int column) const override;
    [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event) const override;

private:
    PlanTableModel* model_ { nullptr };
    DivisionsArea* divisions_;
};

} // namespace kestrin

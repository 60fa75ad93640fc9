// The planner's rows: a RowTableView (nothing kept per row) whose root rows join their columns after the
// name into one cell for the summary line, with the divisions area to the right of the columns. The
// window binds its keys; this view only shows.
#pragma once

#include "app/row_table_view.h"

#include <QTimer>

#include <array>
#include <optional>
#include <vector>

namespace kestrin {

class DivisionsArea;
class PlanRowDelegate;
class PlanTableModel;

class PlanTableView final : public RowTableView {
public:
    explicit PlanTableView(QWidget* parent);

    void set_plan_model(PlanTableModel* model);
    [[nodiscard]] PlanTableModel* plan_model() const { return model_; }
    [[nodiscard]] DivisionsArea& divisions() const { return *divisions_; }

protected:
    [[nodiscard]] int joined_columns(qint64 row, int column) const override;
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event) const override;

private:
    // After a frame, while the window is idle, the rows that the next key will most likely bring into sight
    // are shaped a page a turn of the event loop: the pages above and below those in sight, and the first
    // and the last (Ctrl+Home, Ctrl+End).
    void shape_ahead();
    void shape_next_page();

    PlanTableModel* model_ { nullptr };
    DivisionsArea* divisions_;
    PlanRowDelegate* delegate_;
    QTimer shaping_;
    std::vector<std::pair<qint64, qint64>> pages_to_shape_;
    // What the pages were last chosen for: the first row in sight, the rows in sight and the columns' width;
    // the same again shapes nothing. None after a change of the model.
    std::optional<std::array<qint64, 3>> shaped_for_;
};

} // namespace kestrin

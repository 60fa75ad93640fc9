// The planner's rows as a Qt table model over a plan: each cell's text is computed from planner/plan_rows.h
// when a view asks for it, and nothing is kept per row. A root's row shows its summary line across the
// columns after its name; a named row's colour is its background, with the text colour chosen for its
// contrast in the palette's theme. Knows no edit: the window applies edits and tells the model what changed.
#pragma once

#include "plan/colour.h"
#include "plan/edit.h"
#include "plan/plan.h"

#include <QAbstractTableModel>
#include <QColor>

#include <optional>

namespace kestrin {

class PlanTableModel final : public QAbstractTableModel {
public:
    // The column whose cell in a root's row holds the summary, and reaches to the last column.
    static constexpr int summary_column = 2;

    PlanTableModel(const plan::Plan& plan, QObject* parent);

    // A new plan, or the same plan after an edit, an undo or a redo that touched what `change` says.
    void show(const plan::Plan& plan);
    void changed(const plan::Change& change);
    // Rows appeared or went without an edit: a parent collapsed or expanded.
    void rows_changed();

    void set_theme(plan::Theme theme);
    [[nodiscard]] plan::Theme theme() const { return theme_; }
    [[nodiscard]] const plan::Plan& plan() const { return *plan_; }
    [[nodiscard]] bool is_root_row(int row) const;

    // What a cell shows, for the view's painter and for the roles below alike: its text, bold on a root's row,
    // and a named row's colours.
    struct Cell {
        QString text;
        bool bold { false };
        std::optional<QColor> background;
        std::optional<QColor> foreground;
    };
    [[nodiscard]] Cell cell(int row, int column) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // A cell of the node's row without its text: what the roles of its font and colours need.
    [[nodiscard]] Cell look(plan::NodeId node) const;
    void all_cells_changed();

    const plan::Plan* plan_;
    plan::Theme theme_ { plan::Theme::light };
};

} // namespace kestrin

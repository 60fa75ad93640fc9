/*
 * Presents a plan::Plan as a flat Qt table: one row per plan row, one column per
 * planner::row_columns entry, each cell's text, boldness and colours coming from the planner's
 * functions for that row's node. The model keeps a pointer to the plan, so the plan must outlive
 * it or be swapped through show(). A change that may add or drop rows becomes a full reset, a
 * change of labels or reservation a dataChanged over every cell, and a change of roots also
 * refreshes the headers. cell() is what both data() and the row delegate read.
 */
#include "app/plan_table_model.h"

#include "app/qt_text.h"
#include "app/row_table_view.h"
#include "planner/plan_rows.h"

#include <QColor>
#include <QFont>

namespace kestrin {

namespace {

    QColor qt_colour(plan::Rgb rgb)
    {
        // An opaque colour, as the three-value constructor leaves alpha at full.
        return QColor(rgb.red, rgb.green, rgb.blue);
    }

    // The widest texts a column holds in the families of the plan, for the view to measure; the note and the
    // name take what their titles and the window's width leave them. An IPv6 address can be wider still: the
    // user widens its column.
    QStringList widest_texts(planner::RowColumn column, bool ipv6)
    {
        using planner::RowColumn;
        // Each column gives its candidates as a list; the usable count has two forms, the bare
        // number and the one with a unit.
        switch (column) {
        case RowColumn::subnet:
            return { ipv6 ? QStringLiteral("2001:db8:ffff:ffff::/64") : QStringLiteral("255.255.255.255/32") };
        case RowColumn::name:
            return { QStringLiteral("名称名称名称名称名称") };
        case RowColumn::mask:
            return { QStringLiteral("255.255.255.255") };
        case RowColumn::range:
        case RowColumn::usable_range:
            return { ipv6 ? QStringLiteral("2001:db8:ffff:ffff:: - 2001:db8:ffff:ffff:ffff:ffff:ffff:ffff")
                          : QStringLiteral("255.255.255.255 - 255.255.255.255") };
        case RowColumn::usable_count:
            return { QStringLiteral("4294967296"), QStringLiteral("4294967296 个 /64") };
        case RowColumn::note:
            return { QStringLiteral("备注备注备注备注备注") };
        }
        // Reached only for a value outside the enumeration.
        return {};
    }

}

PlanTableModel::PlanTableModel(const plan::Plan& plan, QObject* parent)
    : QAbstractTableModel(parent)
    , plan_(&plan)
{
}

void PlanTableModel::show(const plan::Plan& plan)
{
    // The reset brackets the pointer swap, so the view drops every index into the old plan before
    // the new one is read; the header signal follows because the mask title depends on the plan.
    beginResetModel();
    plan_ = &plan;
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void PlanTableModel::changed(const plan::Change& change)
{
    switch (change.kind) {
    case plan::ChangeKind::structure:
        rows_changed();
        break;
    case plan::ChangeKind::roots:
        rows_changed();
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        break;
    case plan::ChangeKind::labels:
    case plan::ChangeKind::reservation:
        all_cells_changed();
        break;
    case plan::ChangeKind::title:
        // No cell shows the title, so nothing is signalled.
        break;
    }
}

// A reset costs nothing per row here: the view keeps nothing per row either.
void PlanTableModel::rows_changed()
{
    beginResetModel();
    endResetModel();
}

// The view repaints what is in sight; no row is read for it.
void PlanTableModel::all_cells_changed()
{
    // With no rows, index(0, 0) would be invalid, so no signal is sent.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void PlanTableModel::set_theme(plan::Theme theme)
{
    // Setting the same theme again repaints nothing.
    if (theme == theme_)
        return;
    theme_ = theme;
    all_cells_changed();
}

bool PlanTableModel::is_root_row(int row) const
{
    // The row is bounds-checked before node_at_row is asked, so any int is accepted.
    return row >= 0 && row < rowCount() && plan_->is_root(plan_->node_at_row(static_cast<std::size_t>(row)));
}

int PlanTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(plan_->row_count());
}

int PlanTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(planner::row_columns.size());
}

PlanTableModel::Cell PlanTableModel::look(plan::NodeId node) const
{
    Cell cell;
    cell.bold = plan_->is_root(node);
    // Colours are set only where row_colours returns some for the node's labels under the current
    // theme; otherwise both stay empty and the view's palette applies.
    if (const auto colours = planner::row_colours(plan_->labels(node), theme_)) {
        cell.background = qt_colour(colours->background);
        cell.foreground = qt_colour(colours->text);
    }
    return cell;
}

PlanTableModel::Cell PlanTableModel::cell(int row, int column) const
{
    const plan::NodeId node = plan_->node_at_row(static_cast<std::size_t>(row));
    Cell cell = look(node);
    // A root's summary reaches from its column to the last; the columns it covers say nothing.
    if (!cell.bold || column < summary_column)
        cell.text = to_qstring(planner::cell_text(*plan_, node, static_cast<planner::RowColumn>(column)));
    else if (column == summary_column)
        cell.text = to_qstring(planner::summary_line(*plan_, node));
    return cell;
}

QVariant PlanTableModel::data(const QModelIndex& index, int role) const
{
    // An invalid index or a row past the plan's count yields nothing for every role.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // A view asks for a dozen roles a cell; only these find the row's node.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cell(index.row(), index.column()).text;
    case Qt::ToolTipRole: {
        const plan::NodeId node = plan_->node_at_row(static_cast<std::size_t>(index.row()));
        // The tooltip carries the note only in the note column and only for rows that are not
        // roots.
        if (static_cast<planner::RowColumn>(index.column()) == planner::RowColumn::note && !plan_->is_root(node))
            return to_qstring(plan_->labels(node).note);
        return {};
    }
    case Qt::FontRole:
        if (look(plan_->node_at_row(static_cast<std::size_t>(index.row()))).bold) {
            // A default font with only boldness set, so the view's family and size are kept.
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // Background and foreground come from the same look, picked by the role asked.
        const Cell shown = look(plan_->node_at_row(static_cast<std::size_t>(index.row())));
        const std::optional<QColor>& colour = role == Qt::BackgroundRole ? shown.background : shown.foreground;
        return colour ? QVariant(*colour) : QVariant();
    }
    default:
        return {};
    }
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers within the columns have data.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const auto column = static_cast<planner::RowColumn>(section);
    if (role == Qt::DisplayRole) {
        // The mask column's title is computed from the plan; every other title is the column's
        // fixed one.
        return to_qstring(column == planner::RowColumn::mask
                ? planner::mask_title(*plan_)
                : planner::row_columns[static_cast<std::size_t>(section)].title);
    }
    if (role == widest_texts_role)
        return widest_texts(column, planner::holds_ipv6(*plan_));
    return {};
}

} // namespace kestrin

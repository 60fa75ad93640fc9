#include "app/plan_table_view.h"

#include "app/divisions_area.h"
#include "app/plan_row_delegate.h"
#include "app/plan_table_model.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace kestrin {

PlanTableView::PlanTableView(QWidget* parent)
    : RowTableView(parent)
    , divisions_(new DivisionsArea(*this))
{
    // Named rows show their colours; alternate shading would fight them.
    setAlternatingRowColors(false);
    QAbstractItemDelegate* plain = itemDelegate();
    delegate_ = new PlanRowDelegate(*this);
    setItemDelegate(delegate_);
    delete plain;
    shaping_.setSingleShot(true);
    shaping_.setInterval(0);
    connect(&shaping_, &QTimer::timeout, this, [this] { shape_next_page(); });
}

void PlanTableView::set_plan_model(PlanTableModel* model)
{
    model_ = model;
    setModel(model);
    // Every change of the rows or their labels changes the divisions in sight.
    connect(model, &QAbstractItemModel::modelReset, divisions_, [this] { divisions_->refresh(); });
    connect(model, &QAbstractItemModel::dataChanged, divisions_, [this] { divisions_->refresh(); });
    // A change of the rows' texts shapes the pages ahead again, chosen at the frame it leads to: the pages
    // chosen before it may hold other rows, or none.
    const auto changed = [this] {
        shaped_for_.reset();
        pages_to_shape_.clear();
    };
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    connect(model, &QAbstractItemModel::dataChanged, this, changed);
    divisions_->refresh();
}

int PlanTableView::joined_columns(qint64 row, int column) const
{
    if (model_ != nullptr && column == PlanTableModel::summary_column && model_->is_root_row(static_cast<int>(row)))
        return model_->columnCount() - column;
    return 1;
}

void PlanTableView::paintEvent(QPaintEvent* event)
{
    RowTableView::paintEvent(event);
    shape_ahead();
}

void PlanTableView::shape_ahead()
{
    const qint64 rows = model_ != nullptr ? model_->rowCount() : 0;
    const qint64 page = std::max(1, viewport()->height() / row_height());
    const qint64 first = std::clamp<qint64>(row_at(0), 0, std::max<qint64>(rows - 1, 0));
    const std::array<qint64, 3> wanted { first, page, horizontalHeader()->length() };
    if (rows == 0 || wanted == shaped_for_)
        return;
    shaped_for_ = wanted;
    const auto within = [rows](qint64 from, qint64 to) {
        return std::pair { std::max<qint64>(from, 0), std::min<qint64>(to, rows) };
    };
    pages_to_shape_ = { within(first + page, first + 2 * page), within(first - page, first), within(rows - page, rows),
        within(0, page) };
    shaping_.start();
}

void PlanTableView::shape_next_page()
{
    if (pages_to_shape_.empty() || itemDelegate() != delegate_)
        return;
    const auto [first, end] = pages_to_shape_.front();
    pages_to_shape_.erase(pages_to_shape_.begin());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QHeaderView& header = *horizontalHeader();
    for (qint64 row = first; row < end; ++row) {
        for (int visual = 0; visual < header.count(); ++visual) {
            const int column = header.logicalIndex(visual);
            const int last_visual = last_joined(row, visual);
            int width = 0;
            for (int joined = visual; joined <= last_visual; ++joined)
                width += header.sectionSize(header.logicalIndex(joined));
            visual = last_visual;
            if (!header.isSectionHidden(column))
                delegate_->shape(option, model_->index(static_cast<int>(row), column), width);
        }
    }
    if (!pages_to_shape_.empty())
        shaping_.start();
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

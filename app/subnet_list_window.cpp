/*
 * Shows a SubnetList in a RowTableView over a SubnetTableModel, under a selectable heading that
 * also serves as the table's accessible description. show_list hands the list to the model, sets
 * the heading, then selects the list's current row and scrolls to it. Copying, by Ctrl+C or the
 * context menu, turns the selection's ranges into RowSpans and asks the list for their text; when
 * the list gives none, the clipboard is left as it was. The constructor sizes the window only
 * after the first show_list, since the heading's height and the columns' length are measured from
 * what it set.
 */
#include "app/subnet_list_window.h"

#include "app/qt_text.h"
#include "app/row_table_view.h"
#include "app/subnet_table_model.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace kestrin {

namespace {

    // Rows the window shows when it opens, below the heading and the column titles.
    constexpr int rows_at_opening = 16;

}

SubnetListWindow::SubnetListWindow(const SubnetList& list, QWidget& main_window)
    : QWidget(&main_window, Qt::Window)
    , heading_(new QLabel(this))
    , table_(new RowTableView(this))
    , model_(new SubnetTableModel(list, this))
{
    setObjectName(QStringLiteral("subnet_list"));
    setWindowTitle(QStringLiteral("子网列表"));
    setWindowIcon(main_window.windowIcon());
    // A window takes no font from the window it belongs to.
    setFont(main_window.font());

    heading_->setObjectName(QStringLiteral("subnet_list_heading"));
    heading_->setTextFormat(Qt::PlainText);
    heading_->setWordWrap(true);
    heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    table_->setObjectName(QStringLiteral("subnet_list_table"));
    table_->setAccessibleName(QStringLiteral("子网列表"));
    table_->setModel(model_);
    // Ctrl+C beeps where copy_selection gets no text from the list, so a refused copy is heard
    // rather than silently ignored.
    table_->set_copy_handler([this] {
        if (!copy_selection())
            QApplication::beep();
    });
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this,
        [this](QPoint at) { context_menu()->popup(table_->viewport()->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(table_, 1);

    // Esc closes the list alone; in the main window it still ends the program.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    // Must come before the sizing below: the heading's wrapped height needs its text, and the
    // header's length needs the model's columns.
    show_list(list);

    const QMargins margins = layout->contentsMargins();
    const int frame = 2 * table_->frameWidth();
    // Both margins, the frame on both sides, the sum of the column widths, and room for a vertical
    // scroll bar, so no column starts out cut off.
    const int width = margins.left() + margins.right() + frame + table_->horizontalHeader()->length()
        + table_->verticalScrollBar()->sizeHint().width();
    const int table_height
        = frame + table_->horizontalHeader()->sizeHint().height() + rows_at_opening * table_->row_height();
    // The heading wraps, so its height is asked for at the width inside the margins, plus the
    // layout's spacing between it and the table.
    resize(width,
        margins.top() + margins.bottom() + layout->spacing()
            + heading_->heightForWidth(width - margins.left() - margins.right()) + table_height);
}

void SubnetListWindow::show_list(const SubnetList& list)
{
    const bool rows_changed = model_->show(list);
    heading_->setText(to_qstring(list.heading()));
    table_->setAccessibleDescription(heading_->text());
    // A new set of rows puts the current row in the middle; the same rows only bring it into
    // sight, without moving a row already visible.
    select_current_row(rows_changed ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
}

const SubnetList& SubnetListWindow::list() const
{
    return model_->list();
}

QTableView& SubnetListWindow::table() const
{
    return *table_;
}

QLabel& SubnetListWindow::heading() const
{
    return *heading_;
}

QMenu* SubnetListWindow::context_menu()
{
    auto* menu = new QMenu(this);
    // A fresh menu is built for each request, so its enabled states match the selection of the
    // moment; it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    const QString limit = QString::number(copy_row_limit);

    QAction* selected = menu->addAction(
        QStringLiteral("复制所选\t") + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText), this,
        [this] { copy_selection(); });
    selected->setObjectName(QStringLiteral("copy-selected"));
    // Rows are summed over the ranges, not counted index by index; none, or more than
    // copy_row_limit, disables the action and says why in its tooltip.
    const std::uint64_t selected_count = rows_in(selected_rows());
    if (selected_count == 0) {
        selected->setEnabled(false);
        selected->setToolTip(QStringLiteral("没有选中的行"));
    } else if (selected_count > copy_row_limit) {
        selected->setEnabled(false);
        selected->setToolTip(QStringLiteral("选中了 %1 行，一次最多复制 %2 行").arg(selected_count).arg(limit));
    }

    QAction* all = menu->addAction(QStringLiteral("复制全部"), this, [this] { copy_all(); });
    all->setObjectName(QStringLiteral("copy-all"));
    if (list().row_count() > copy_row_limit) {
        all->setEnabled(false);
        all->setToolTip(QStringLiteral("列表有 %1 行，一次最多复制 %2 行").arg(list().row_count()).arg(limit));
    }
    return menu;
}

bool SubnetListWindow::copy_selection()
{
    return copy(selected_rows());
}

bool SubnetListWindow::copy_all()
{
    return copy({ RowSpan { 0, list().row_count() - 1 } });
}

bool SubnetListWindow::copy(const std::vector<RowSpan>& rows)
{
    const auto text = list().copied_text(rows);
    // No text from the list: the clipboard keeps what it had and the caller gets false.
    if (!text)
        return false;
    QGuiApplication::clipboard()->setText(to_qstring(*text));
    return true;
}

// The ranges as the selection holds them, never index by index: a selection may hold millions of rows.
std::vector<RowSpan> SubnetListWindow::selected_rows() const
{
    std::vector<RowSpan> rows;
    for (const QItemSelectionRange& range : table_->selectionModel()->selection()) {
        // Each range becomes one inclusive span: a selection of rows 10 through 12 gives { 10, 12
        // }.
        if (range.isValid())
            rows.push_back({ static_cast<std::uint64_t>(range.top()), static_cast<std::uint64_t>(range.bottom()) });
    }
    return rows;
}

void SubnetListWindow::select_current_row(QAbstractItemView::ScrollHint hint)
{
    // Qt's rows are int, so the list's current row is narrowed to one here.
    const QModelIndex current = model_->index(static_cast<int>(list().current_row()), 0);
    // The selection is replaced by the whole current row, every column of it.
    table_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(current, hint);
}

// Laid out at last: the current row can now be brought to the middle of the table.
void SubnetListWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    table_->scrollTo(table_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

} // namespace kestrin

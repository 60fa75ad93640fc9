// The subnet list window, 子网列表: a heading over a table of every subnet of the main window's class network
// at its mask length, the current address's subnet selected. A window of its own beside the main window,
// never modal, in the main window's font and icon. Esc closes it; Ctrl+C and its context menu copy rows.
// Knows no window model: the binding hands it a SubnetList (window/subnet_list.h) whenever the main window
// recalculates, and the rows are computed as they are drawn.
#pragma once

#include "window/subnet_list.h"

#include <QAbstractItemView>
#include <QWidget>

#include <vector>

class QLabel;
class QMenu;
class QTableView;

namespace kestrin {

class SubnetTableModel;
class RowTableView;

class SubnetListWindow final : public QWidget {
public:
    // A window that belongs to `main_window`: on X11 it stays above it, and it goes when it goes.
    SubnetListWindow(const SubnetList& list, QWidget& main_window);

    // Shows `list`: its heading, its rows where they changed, and its current row selected and in view.
    void show_list(const SubnetList& list);

    [[nodiscard]] const SubnetList& list() const;
    [[nodiscard]] QTableView& table() const;
    [[nodiscard]] QLabel& heading() const;

    // The context menu of the table: "复制所选" and "复制全部", each disabled, with a tooltip that says why,
    // where it has nothing or too much to copy.
    [[nodiscard]] QMenu* context_menu();

    // The selected rows, or every row, on the clipboard as copied_text() makes them. False, and the
    // clipboard untouched, where there is no row or more than copy_row_limit rows to copy.
    bool copy_selection();
    bool copy_all();

protected:
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] std::vector<RowSpan> selected_rows() const;
    bool copy(const std::vector<RowSpan>& rows);
    void select_current_row(QAbstractItemView::ScrollHint hint);

    QLabel* heading_;
    RowTableView* table_;
    SubnetTableModel* model_;
};

} // namespace kestrin

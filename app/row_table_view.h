// A table view for millions of rows of one height that keeps nothing per row: it places a row by arithmetic
// (row times the row height) and draws only the rows in sight. QTableView keeps every row's height in its
// vertical header, eight bytes a row: for the 4,194,304 subnets of class A at /30 that is 32 MB, filled in
// before the first paint, which shows as a pause. This view keeps QTableView as its base, for the look of a
// table in every style and for Qt's accessible table, which reads the cells through the view's virtual
// functions; it gives the vertical header no model, and does in its own overrides all that QTableView would
// have asked that header. Every row is the height the style gives one line of the view's font, every
// column as wide as its title or its widest possible text. The subnet list uses it as it is; the planner's
// view adds a cell that joins columns, rows marked while the mouse points at what would join them, and an area
// of its own to the right of the columns. What the cells say is the model's affair.
#pragma once

#include <QStyleOptionViewItem>
#include <QTableView>

#include <functional>
#include <utility>

namespace kestrin {

// The role of the horizontal header data that sets a column's width: a QStringList of the widest texts the
// column can hold, for the view to measure in its font.
inline constexpr int widest_texts_role = Qt::UserRole;

// A cell of a marked row: its background `under` a tint of the selection's colour, blended in rather than laid
// over its text (not every style draws an item under the mouse), and its `text` colour where it still stands out
// at 4.5:1 on the tint, black or white where not.
struct MarkedColours {
    QColor background;
    QColor text;
};
[[nodiscard]] MarkedColours marked_colours(const QPalette& palette, const QColor& under, const QColor& text);

class RowTableView : public QTableView {
public:
    explicit RowTableView(QWidget* parent);

    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selection_model) override;
    [[nodiscard]] QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    [[nodiscard]] QModelIndex indexAt(const QPoint& point) const override;
    // Qt's search reads every row's text until one matches, which for millions of rows takes seconds.
    void keyboardSearch(const QString& search) override;
    // The scroll range follows a reset at once, so that the list can bring its current row into view.
    void reset() override;

    [[nodiscard]] int row_height() const { return row_height_; }
    // The row under a height of the viewport, which may lie past either end of the model.
    [[nodiscard]] qint64 row_at(int y) const;
    // A row's top edge in the viewport; far rows lie far outside it.
    [[nodiscard]] qint64 row_top(qint64 row) const;
    // What Ctrl+C does; Qt's own copies the current cell only.
    void set_copy_handler(std::function<void()> copy) { copy_ = std::move(copy); }

    // Rows drawn under a tint of the selection colour; a count of 0 marks none.
    void set_marked_rows(qint64 first, qint64 count);
    [[nodiscard]] std::pair<qint64, qint64> marked_rows() const { return { marked_first_, marked_count_ }; }
    // Rows' height and columns' widths measured again, as after a change of font: for a model whose widest
    // texts changed.
    void measure_columns() { measure(); }
    // A widget to the right of the columns, beside the rows and as high as the viewport, `width` wide; it
    // is repainted as the rows scroll. The view does not own it.
    void set_side_area(QWidget* area, int width);

protected:
    // How many columns, from `column` on, one cell of the row covers: its text is the first column's.
    [[nodiscard]] virtual int joined_columns(qint64 row, int column) const;
    // The last visual column of the cell that begins at visual column `visual` of the row.
    [[nodiscard]] int last_joined(qint64 row, int visual) const;

    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    [[nodiscard]] int horizontalOffset() const override;
    [[nodiscard]] int verticalOffset() const override;
    [[nodiscard]] QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    [[nodiscard]] QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    [[nodiscard]] QSize viewportSizeHint() const override;
    [[nodiscard]] int sizeHintForRow(int row) const override;
    [[nodiscard]] int sizeHintForColumn(int column) const override;
    [[nodiscard]] bool isIndexHidden(const QModelIndex& index) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paint_area(QPainter& painter, const QStyleOptionViewItem& option, const QRect& area);
    void measure();
    [[nodiscard]] int row_count() const;
    void set_hovered(const QModelIndex& index);

    int row_height_ { 1 };
    bool updating_geometries_ { false };
    QPersistentModelIndex hovered_;
    qint64 marked_first_ { 0 };
    qint64 marked_count_ { 0 };
    QWidget* side_area_ { nullptr };
    int side_width_ { 0 };
    std::function<void()> copy_;
};

} // namespace kestrin

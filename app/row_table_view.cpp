/*
 * A table view for very large row counts in which every row has one height, measured from the
 * style, so a row's position is its number times that height and nothing is stored per row.
 * Geometry, painting, scrolling, cursor moves, selection and accessibility are all done with
 * arithmetic on that height, under a horizontal header alone. A delegate tints a marked range of
 * rows, a custom scroll bar skips repaints that would change nothing, and an optional side widget
 * sits to the right of the viewport. Every method reads row_height_, so measure() runs again
 * whenever the model, font or style changes.
 */
#include "app/row_table_view.h"

#include "app/contrast.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>
#include <optional>

namespace kestrin {

namespace {

    // Squeezes a 64-bit pixel or row value into int range, so very large offsets saturate rather
    // than wrap; 3,000,000,000 becomes 2,147,483,647.
    int clamped(qint64 value)
    {
        return static_cast<int>(
            std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }

    // Marked rows are drawn in their marked colours.
    class MarkingDelegate final : public QStyledItemDelegate {
    public:
        explicit MarkingDelegate(RowTableView& view)
            : QStyledItemDelegate(&view)
            , view_(view)
        {
        }

    protected:
        // Rows outside [first, first + count) keep the base delegate's look. Marked rows blend the
        // highlight into the background the row would otherwise have, and get a new text colour
        // only when marked_colours picks one.
        void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
        {
            QStyledItemDelegate::initStyleOption(option, index);
            const auto [first, count] = view_.marked_rows();
            if (index.row() < first || index.row() >= first + count)
                return;
            const QPalette::ColorRole plain
                = option->features.testFlag(QStyleOptionViewItem::Alternate) ? QPalette::AlternateBase : QPalette::Base;
            // A cell with no background brush of its own falls back to the palette's base or
            // alternate base, so the alternating stripes stay visible once they are tinted.
            const QColor under = option->backgroundBrush.style() == Qt::NoBrush ? option->palette.color(plain)
                                                                                : option->backgroundBrush.color();
            const QColor text = option->palette.color(QPalette::Text);
            const MarkedColours marked = marked_colours(option->palette, under, text);
            option->backgroundBrush = marked.background;
            if (marked.text != text)
                option->palette.setColor(QPalette::Text, marked.text);
        }

    private:
        const RowTableView& view_;
    };

    // A scroll bar over millions of rows whose handle stays where it was while the rows move by a page, or while
    // an edit adds or takes a few rows: it is drawn again only when what it shows changed.
    class RowsScrollBar final : public QScrollBar {
    public:
        using QScrollBar::QScrollBar;

    protected:
        void sliderChange(SliderChange change) override
        {
            // Changes of range or value go to QScrollBar, and so repaint the bar, only when the
            // handle rectangle or an end state differs from what was last painted; orientation
            // changes and styles with transient scroll bars always take that path.
            if (change == SliderOrientationChange || look() != drawn_
                || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this) != 0)
                QScrollBar::sliderChange(change);
        }

        void paintEvent(QPaintEvent* event) override
        {
            drawn_ = look();
            QScrollBar::paintEvent(event);
        }

    private:
        // What a style draws from the value and the range: where the handle is, and whether either end is
        // reached (an arrow there is drawn disabled).
        struct Look {
            QRect handle;
            bool at_minimum { false };
            bool at_maximum { false };
            friend bool operator==(const Look&, const Look&) = default;
        };

        [[nodiscard]] Look look() const
        {
            QStyleOptionSlider option;
            initStyleOption(&option);
            return { style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum() };
        }

        std::optional<Look> drawn_;
    };

}

// Mixes 27% of the highlight into the background, rounding each channel, and keeps the text colour
// unless its contrast with the mix falls below 4.5:1. Example: a channel of 255 under a tint of 0
// gives 255 - 68.85 + 0.5 = 186.65, so 186.
MarkedColours marked_colours(const QPalette& palette, const QColor& under, const QColor& text)
{
    const QColor tint = palette.color(QPalette::Highlight);
    constexpr double tint_share = 0.27;
    const auto mixed = [&](int below, int over) { return static_cast<int>(below + (over - below) * tint_share + 0.5); };
    const QColor background(
        mixed(under.red(), tint.red()), mixed(under.green(), tint.green()), mixed(under.blue(), tint.blue()));
    return { background, contrast_ratio(text, background) < 4.5 ? readable_text_on(background) : text };
}

RowTableView::RowTableView(QWidget* parent)
    : QTableView(parent)
{
    setVerticalScrollBar(new RowsScrollBar(Qt::Vertical, this));
    // The item view listens to its scroll bar's actions and value, which the bar it made took with it.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &RowTableView::verticalScrollbarAction);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &RowTableView::verticalScrollbarValueChanged);
    setItemDelegate(new MarkingDelegate(*this));
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAlternatingRowColors(true);
    // Scrolling is per pixel: the vertical offset is the scroll bar's value in pixels, which
    // row_at and row_top depend on.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    // QTableView places its corner button beside the vertical header, which never shows here.
    setCornerButtonEnabled(false);
    if (auto* corner = findChild<QAbstractButton*>())
        corner->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
    viewport()->setMouseTracking(true);
}

// QTableView::setModel would hand the model to the vertical header too, which then keeps every row.
void RowTableView::setModel(QAbstractItemModel* model)
{
    horizontalHeader()->setModel(model);
    QAbstractItemView::setModel(model);
    // Measuring once the model is set sizes each column from the model's texts and recomputes the
    // scroll ranges.
    measure();
}

// The header keeps a selection model of its own: it highlights no section, and one shared with the rows would
// draw it again whenever the selected row changes.
void RowTableView::setSelectionModel(QItemSelectionModel* selection_model)
{
    QAbstractItemView::setSelectionModel(selection_model);
}

int RowTableView::row_count() const
{
    return model() != nullptr ? model()->rowCount(rootIndex()) : 0;
}

qint64 RowTableView::row_at(int y) const
{
    // The offset is added in 64 bits so that the sum cannot overflow; a point above the content
    // gives -1. Example: rows 20 high, offset 100 and y 45 give row 145 / 20 = 7.
    const qint64 content_y = qint64 { y } + verticalOffset();
    return content_y < 0 ? -1 : content_y / row_height_;
}

qint64 RowTableView::row_top(qint64 row) const
{
    return row * row_height_ - verticalOffset();
}

QRect RowTableView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model())
        return {};
    // With the grid shown, each cell gives its last pixel column and row to the grid lines drawn
    // in paint_area.
    const int grid = showGrid() ? 1 : 0;
    const QHeaderView& header = *horizontalHeader();
    return QRect(header.sectionViewportPosition(index.column()), clamped(row_top(index.row())),
        header.sectionSize(index.column()) - grid, row_height_ - grid);
}

QModelIndex RowTableView::indexAt(const QPoint& point) const
{
    const qint64 row = row_at(point.y());
    const int column = horizontalHeader()->logicalIndexAt(point.x());
    if (row < 0 || row >= row_count() || column < 0)
        return {};
    return model()->index(static_cast<int>(row), column, rootIndex());
}

void RowTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    const qint64 top = qint64 { index.row() } * row_height_;
    const int height = viewport()->height();
    QScrollBar& vertical = *verticalScrollBar();
    switch (hint) {
    case EnsureVisible:
        // The view scrolls only when the row sticks out, up to its top or down until its bottom
        // meets the viewport's. Example: rows 20 high, a 200-pixel viewport and value 0 put row 12
        // at 240 to 260, so the value becomes 60.
        if (top < vertical.value())
            vertical.setValue(clamped(top));
        else if (top + row_height_ > vertical.value() + height)
            vertical.setValue(clamped(top + row_height_ - height));
        break;
    case PositionAtTop:
        vertical.setValue(clamped(top));
        break;
    case PositionAtBottom:
        vertical.setValue(clamped(top + row_height_ - height));
        break;
    case PositionAtCenter:
        // Example: with rows 20 high, a 200-pixel viewport and row 12 at top 240, the value
        // becomes 240 - 90 = 150.
        vertical.setValue(clamped(top - (height - row_height_) / 2));
        break;
    }

    const QHeaderView& header = *horizontalHeader();
    const int left = header.sectionPosition(index.column());
    const int right = left + header.sectionSize(index.column());
    QScrollBar& horizontal = *horizontalScrollBar();
    // The column is brought in from whichever side cuts it off; a column wider than the viewport
    // is aligned by its left edge.
    if (left < horizontal.value())
        horizontal.setValue(left);
    else if (right > horizontal.value() + viewport()->width())
        horizontal.setValue(std::min(left, right - viewport()->width()));
    update(index);
}

int RowTableView::joined_columns(qint64, int) const
{
    // paint_area and the grid lines ask this how many visual columns the cell at a row and logical
    // column spans; this view answers one for every cell.
    return 1;
}

int RowTableView::last_joined(qint64 row, int visual) const
{
    const QHeaderView& header = *horizontalHeader();
    // Gives the last visual column covered by a cell that starts at `visual`, capped at the
    // header's last column. Example: a span of 3 from visual 4 of 6 columns ends at 5.
    return std::min(visual + joined_columns(row, header.logicalIndex(visual)) - 1, header.count() - 1);
}

void RowTableView::set_marked_rows(qint64 first, qint64 count)
{
    // Setting the same range again paints nothing. Any change repaints the whole viewport, because
    // the old range and the new one may both be on screen.
    if (first == marked_first_ && count == marked_count_)
        return;
    marked_first_ = first;
    marked_count_ = count;
    viewport()->update();
}

void RowTableView::set_side_area(QWidget* area, int width)
{
    side_area_ = area;
    side_width_ = area != nullptr ? width : 0;
    updateGeometries();
}

// Typed letters do nothing here; the base view would search the model for an item that starts with
// the typed text.
void RowTableView::keyboardSearch(const QString&) { }

// The layout that a reset leaves for a later turn of the event loop is done now, in the frame of the change:
// on that later turn it would draw the window a second time.
void RowTableView::reset()
{
    QTableView::reset();
    QAbstractItemView::doItemsLayout();
}

// Each rectangle of the region apart: a change of the current row repaints the row it left and the row it
// came to, never the rows between.
void RowTableView::paintEvent(QPaintEvent* event)
{
    if (row_count() == 0 || row_height_ <= 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    for (const QRect& area : event->region())
        paint_area(painter, option, area);
}

void RowTableView::paint_area(QPainter& painter, const QStyleOptionViewItem& option, const QRect& area)
{
    const QHeaderView& header = *horizontalHeader();
    // Only the rows the area covers, cut to the rows that exist, are painted; an area below the
    // last row leaves first_row past last_row and paints no rows.
    const qint64 first_row = std::max<qint64>(row_at(area.top()), 0);
    const qint64 last_row = std::min<qint64>(row_at(area.bottom()), row_count() - 1);
    int first_column = header.visualIndexAt(area.left());
    int last_column = header.visualIndexAt(area.right());
    // visualIndexAt gives -1 outside every section, so the area's edges fall back to the first and
    // the last column.
    if (first_column < 0)
        first_column = 0;
    if (last_column < 0)
        last_column = header.count() - 1;
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();

    for (qint64 row = first_row; row <= last_row; ++row) {
        // From the first column: a cell that joins columns is drawn whole wherever the area begins.
        for (int visual = 0; visual <= last_column; ++visual) {
            const int column = header.logicalIndex(visual);
            const int last_visual = last_joined(row, visual);
            // A cell that lies wholly left of the area, or in a hidden section, is skipped
            // together with every column it joins.
            if (last_visual < first_column || header.isSectionHidden(column)) {
                visual = last_visual;
                continue;
            }
            const QModelIndex index = model()->index(static_cast<int>(row), column, rootIndex());
            QStyleOptionViewItem cell = option;
            cell.rect = visualRect(index);
            if (last_visual > visual)
                cell.rect.setRight(visualRect(index.siblingAtColumn(header.logicalIndex(last_visual))).right());
            visual = last_visual;
            cell.features.setFlag(QStyleOptionViewItem::Alternate, alternatingRowColors() && (row & 1) != 0);
            if (selectionModel() != nullptr && selectionModel()->isSelected(index))
                cell.state |= QStyle::State_Selected;
            if (index == hovered_)
                cell.state |= QStyle::State_MouseOver;
            if (focused && index == current)
                cell.state |= QStyle::State_HasFocus;
            // The row panel is drawn before the delegate, so selection and hover backgrounds lie
            // under the cell's text.
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, cell, index);
        }
    }

    if (!showGrid() || first_row > last_row)
        return;
    // Grid lines along each cell's right and bottom edges, as QTableView draws them.
    const QColor grid_colour
        = QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    painter.setPen(QPen(grid_colour, 1, gridStyle()));
    const int last_section = header.logicalIndex(header.count() - 1);
    const int right = header.sectionViewportPosition(last_section) + header.sectionSize(last_section) - 1;
    // The lines between columns row by row, where no cell joins them.
    for (qint64 row = first_row; row <= last_row; ++row) {
        // A row's bottom line is its last pixel, one above the next row's top.
        const int y = clamped(row_top(row + 1)) - 1;
        painter.drawLine(0, y, right, y);
        for (int visual = 0; visual <= last_column; ++visual) {
            const int column = header.logicalIndex(visual);
            // Steps over the columns a cell joins, so a vertical line is drawn only after the last
            // of them.
            visual += joined_columns(row, column) - 1;
            if (visual < first_column || visual >= header.count())
                continue;
            const int last_joined = header.logicalIndex(visual);
            const int x = header.sectionViewportPosition(last_joined) + header.sectionSize(last_joined) - 1;
            // The line runs from y - row_height_ + 1, the row's top pixel, down to its bottom
            // line.
            painter.drawLine(x, y - row_height_ + 1, x, y);
        }
    }
}

void RowTableView::scrollContentsBy(int dx, int)
{
    // Only the header follows horizontal scrolling. The viewport and the side area are repainted
    // rather than scrolled, since every row's position is computed from the offset.
    if (dx != 0)
        horizontalHeader()->setOffset(horizontalScrollBar()->value());
    viewport()->update();
    if (side_area_ != nullptr)
        side_area_->update();
}

int RowTableView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int RowTableView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QModelIndex RowTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = row_count();
    const int columns = model() != nullptr ? model()->columnCount(rootIndex()) : 0;
    if (rows == 0 || columns == 0)
        return {};
    const QModelIndex current = currentIndex();
    qint64 row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : 0;
    // A page is the number of whole rows the viewport shows, and at least one; a 210-pixel
    // viewport with rows 20 high moves 10 rows.
    const qint64 page = std::max(1, viewport()->height() / row_height_);
    switch (action) {
    case MoveUp:
        --row;
        break;
    case MoveDown:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    // A list's Home and End: the first and the last row.
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MovePrevious:
        --column;
        break;
    case MoveRight:
    case MoveNext:
        ++column;
        break;
    }
    // Each move is clamped into the table, so Up on the first row or Page Down near the end stays
    // on an existing cell.
    return model()->index(
        static_cast<int>(std::clamp<qint64>(row, 0, rows - 1)), std::clamp(column, 0, columns - 1), rootIndex());
}

void RowTableView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const int rows = row_count();
    if (rows == 0 || selectionModel() == nullptr)
        return;
    // A dragged rectangle selects whole rows from its top to its bottom, across every column; a
    // point above the content gives -1, which clamps to row 0.
    const QRect area = rect.normalized();
    const auto top = static_cast<int>(std::clamp<qint64>(row_at(area.top()), 0, rows - 1));
    const auto bottom = static_cast<int>(std::clamp<qint64>(row_at(area.bottom()), 0, rows - 1));
    const int last_column = model()->columnCount(rootIndex()) - 1;
    selectionModel()->select(
        QItemSelection(model()->index(top, 0, rootIndex()), model()->index(bottom, last_column, rootIndex())), command);
}

QRegion RowTableView::visualRegionForSelection(const QItemSelection& selection) const
{
    // Each range is cut to the rows on screen, so a range of millions of rows gives a single
    // rectangle about as tall as the viewport.
    const qint64 first_shown = std::max<qint64>(row_at(0), 0);
    const qint64 last_shown = row_at(viewport()->height());
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.model() != model())
            continue;
        const qint64 top = std::max<qint64>(range.top(), first_shown);
        const qint64 bottom = std::min<qint64>(range.bottom(), last_shown);
        if (top <= bottom)
            region += QRect(0, clamped(row_top(top)), viewport()->width(), clamped((bottom - top + 1) * row_height_));
    }
    return region;
}

void RowTableView::updateGeometries()
{
    // A call that arrives while this one is running returns at once, so the layout below runs once
    // for each outer call.
    if (updating_geometries_)
        return;
    updating_geometries_ = true;
    QHeaderView& header = *horizontalHeader();
    const int header_height = header.isHidden() ? 0 : header.sizeHint().height();
    // The viewport is inset by the header's height at the top and the side area's width at the
    // right, and the header and side area are then placed in those margins.
    setViewportMargins(0, header_height, side_width_, 0);
    const QRect shown = viewport()->geometry();
    header.setGeometry(shown.left(), shown.top() - header_height, shown.width(), header_height);
    if (side_area_ != nullptr)
        side_area_->setGeometry(shown.right() + 1, shown.top(), side_width_, shown.height());

    // The content is at most 2^24 rows of a few dozen pixels, inside int.
    const qint64 content_height = qint64 { row_count() } * row_height_;
    QScrollBar& vertical = *verticalScrollBar();
    vertical.setSingleStep(row_height_);
    vertical.setPageStep(shown.height());
    // The range is the content's height less one viewport, and never negative. Example: 1000 rows
    // 20 high in a 400-pixel viewport give 0 to 19,600.
    vertical.setRange(0, clamped(std::max<qint64>(content_height - shown.height(), 0)));
    QScrollBar& horizontal = *horizontalScrollBar();
    horizontal.setSingleStep(std::max(1, header.defaultSectionSize() / 4));
    horizontal.setPageStep(shown.width());
    horizontal.setRange(0, std::max(header.length() - shown.width(), 0));
    header.setOffset(horizontal.value());

    QAbstractItemView::updateGeometries();
    updating_geometries_ = false;
}

QSize RowTableView::viewportSizeHint() const
{
    return { horizontalHeader()->length() + side_width_, std::min(row_count(), 16) * row_height_ };
}

int RowTableView::sizeHintForRow(int) const
{
    return row_height_;
}

int RowTableView::sizeHintForColumn(int column) const
{
    if (model() == nullptr)
        return -1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    // A column is as wide as its header and the widest of the texts the model lists under
    // widest_texts_role, so no rows are read; the grid adds a pixel.
    int width = horizontalHeader()->sectionSizeHint(column);
    const QStringList texts = model()->headerData(column, Qt::Horizontal, widest_texts_role).toStringList();
    for (const QString& text : texts) {
        option.text = text;
        width = std::max(width, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width());
    }
    return width + (showGrid() ? 1 : 0);
}

bool RowTableView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

// QTableView names the first selected cell to a screen reader from a list of every selected cell, which for
// a selection of millions of rows is hundreds of megabytes; the first cell of a range needs no list.
void RowTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (QAccessible::isActive() && model() != nullptr) {
        // The accessible table counts a header row and a header column, shown or not.
        const int columns = model()->columnCount(rootIndex()) + 1;
        const auto announce = [&](const QItemSelection& ranges, QAccessible::Event type) {
            for (const QItemSelectionRange& range : ranges) {
                if (!range.isValid())
                    continue;
                QAccessibleEvent event(this, type);
                // Children are numbered row by row over those columns, both counted from 1 because
                // of the headers. Example: with 3 data columns, row 2 and column 0 give (2 + 1) *
                // 4 + 0 + 1 = 13.
                event.setChild((range.top() + 1) * columns + range.left() + 1);
                QAccessible::updateAccessibility(&event);
                // Only the first valid range of each selection is announced before the lambda
                // returns.
                return;
            }
        };
        announce(selected, QAccessible::SelectionAdd);
        announce(deselected, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

void RowTableView::keyPressEvent(QKeyEvent* event)
{
    // The copy key always stops here: it runs copy_ when one is set and is accepted either way, so
    // it never reaches the base view.
    if (event->matches(QKeySequence::Copy)) {
        if (copy_)
            copy_();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void RowTableView::mouseMoveEvent(QMouseEvent* event)
{
    // The hovered cell follows the mouse so that paint_area can draw its hover state; set_hovered
    // repaints only the cells involved.
    set_hovered(indexAt(event->position().toPoint()));
    QTableView::mouseMoveEvent(event);
}

void RowTableView::leaveEvent(QEvent* event)
{
    set_hovered({});
    QTableView::leaveEvent(event);
}

void RowTableView::set_hovered(const QModelIndex& index)
{
    if (index == hovered_)
        return;
    // Repaints the cell the mouse left and the cell it entered.
    update(hovered_);
    hovered_ = index;
    update(index);
}

void RowTableView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // A new font or style changes the size of the text, so rows and columns are measured again
    // once the base class has handled the change.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        measure();
}

// One line of text in the view's font, as the style pads an item; the grid takes a pixel more.
void RowTableView::measure()
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("0");
    // The height is at least one pixel, so divisions by row_height_ never divide by zero. Example:
    // an item 19 pixels high plus 1 for the grid gives rows 20 high.
    row_height_ = std::max(1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height())
        + (showGrid() ? 1 : 0);
    if (model() != nullptr) {
        for (int column = 0; column < model()->columnCount(rootIndex()); ++column)
            horizontalHeader()->resizeSection(column, sizeHintForColumn(column));
    }
    updateGeometries();
    viewport()->update();
}

} // namespace kestrin

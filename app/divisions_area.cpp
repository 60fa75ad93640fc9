#include "app/divisions_area.h"

#include "app/plan_table_model.h"
#include "app/plan_table_view.h"
#include "app/qt_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <limits>
#include <map>

namespace kestrin {

namespace {

    int clamped(qint64 value, int low, int high)
    {
        return static_cast<int>(std::clamp<qint64>(value, low, high));
    }

}

DivisionsArea::DivisionsArea(PlanTableView& view)
    : QWidget(&view)
    , view_(view)
{
    install_divisions_accessible();
    setObjectName(QStringLiteral("divisions"));
    setAccessibleName(QStringLiteral("划分"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        update();
        schedule_fit();
    });
    view.viewport()->installEventFilter(this);
    view_.set_side_area(this, level_width());
}

// Asked for every division at every repaint: measured once a font.
int DivisionsArea::level_width() const
{
    if (level_width_ == 0)
        level_width_ = fontMetrics().horizontalAdvance(QStringLiteral("/128")) + 10;
    return level_width_;
}

std::pair<qint64, qint64> DivisionsArea::rows_in_sight() const
{
    const qint64 rows = view_.model() != nullptr ? view_.model()->rowCount() : 0;
    const qint64 first = std::clamp<qint64>(view_.row_at(0), 0, std::max<qint64>(rows - 1, 0));
    const qint64 last = std::clamp<qint64>(view_.row_at(height()), -1, rows - 1);
    return { first, std::max<qint64>(last - first + 1, 0) };
}

const planner::DivisionsInSight& DivisionsArea::in_sight() const
{
    const auto rows = rows_in_sight();
    if (!in_sight_ || rows != computed_for_) {
        const PlanTableModel* model = view_.plan_model();
        in_sight_ = model != nullptr ? planner::divisions_in_sight(
                        model->plan(), static_cast<std::size_t>(rows.first), static_cast<std::size_t>(rows.second))
                                     : planner::DivisionsInSight {};
        computed_for_ = rows;
        ++generation_;
    }
    return *in_sight_;
}

void DivisionsArea::refresh()
{
    in_sight_.reset();
    set_hovered(nullptr);
    fit_width(in_sight().levels, Fit::after_edit);
    update();
}

// The area keeps a level to spare, so that a divide, which takes rows one level deeper, leaves the window's
// layout as it was: a new width lays out the view, its header and its scroll bars again and draws them all, and
// in a window as wide as its columns shows a horizontal scroll bar, which Qt draws in a frame of its own. It
// widens as deeper rows come into sight while scrolling, and narrows after an edit only where two levels are
// spare, so that neither scrolling nor a divide and its undo make the columns jump back and forth.
void DivisionsArea::fit_width(int levels, Fit fit)
{
    const int wanted = std::max(levels, 1) + 1;
    if (wanted - 1 <= levels_shown_ && (fit == Fit::grow || wanted + 1 >= levels_shown_))
        return;
    levels_shown_ = wanted;
    view_.set_side_area(this, levels_shown_ * level_width());
}

QRect DivisionsArea::division_rect(const planner::Division& division) const
{
    const int width = level_width();
    const int levels = division.action == planner::DivisionAction::join ? 1 : levels_shown_ - division.level;
    const int top = clamped(view_.row_top(static_cast<qint64>(division.rows.first)), -2, height() + 2);
    const int bottom
        = clamped(view_.row_top(static_cast<qint64>(division.rows.first + division.rows.count)), -2, height() + 2);
    return QRect(division.level * width, top, std::max(levels, 1) * width, bottom - top);
}

const planner::Division* DivisionsArea::division_at(QPoint point) const
{
    const qint64 row = view_.row_at(point.y());
    if (row < 0 || point.x() < 0)
        return nullptr;
    return planner::division_at(in_sight(), static_cast<std::size_t>(row), point.x() / level_width());
}

void DivisionsArea::press(const planner::Division& division)
{
    if (press_)
        press_(division);
}

// Widening lays out the view again: never while it paints or lays itself out, so on the next turn of the
// event loop, once for many rows scrolled into sight.
void DivisionsArea::schedule_fit()
{
    if (fit_scheduled_)
        return;
    fit_scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        fit_scheduled_ = false;
        fit_width(in_sight().levels, Fit::grow);
    });
}

bool DivisionsArea::eventFilter(QObject* watched, QEvent* event)
{
    // The event's type first: while the view is being destroyed its viewport is no longer there to ask for.
    if (event->type() == QEvent::Resize && watched == view_.viewport())
        schedule_fit();
    return QWidget::eventFilter(watched, event);
}

void DivisionsArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const planner::DivisionsInSight& divisions = in_sight();
    if (divisions.levels > levels_shown_)
        schedule_fit();
    for (const planner::Division& division : divisions.divisions)
        paint_division(painter, division);
}

const DivisionsArea::Measured& DivisionsArea::measured(const QString& text) const
{
    if (const auto found = measured_.constFind(text); found != measured_.constEnd())
        return *found;
    // The labels of the rows in sight are a few dozen, and scrolling brings new ones.
    if (measured_.size() >= 4096)
        measured_.clear();
    const QFontMetrics metrics = fontMetrics();
    return *measured_.insert(text, Measured { metrics.horizontalAdvance(text), metrics.tightBoundingRect(text) });
}

// Measured and cut short once a text and width, not at each repaint: shaping a label costs more than drawing it.
std::optional<DivisionsArea::LabelRoom> DivisionsArea::label_room(const planner::Division& division) const
{
    // The label sits in the part of the division in sight: a bar over a million rows still shows it.
    const QRect shown = division_rect(division).adjusted(1, 1, -1, -1).intersected(rect()).adjusted(2, 1, -2, -1);
    if (shown.isEmpty())
        return std::nullopt;
    const QString label = to_qstring(division.label);
    const int label_width = measured(label).advance;
    // A name too wide for its column runs along the bar.
    const bool along = label_width > shown.width() && shown.height() >= label_width + 4;
    const QSize reading = along ? shown.size().transposed() : shown.size();
    const QString text = label_width <= reading.width() ? label : shaped_.elided(label, font(), reading.width());
    // Centred by its ink, not by the font's line: a row holds little more than the ink of "/24", and a line
    // centred in it puts the slash's foot on the border.
    const Measured& text_measured = measured(text);
    const QPoint baseline((reading.width() - text_measured.advance) / 2,
        std::max((reading.height() - text_measured.ink.height()) / 2, 0) - text_measured.ink.top());
    return LabelRoom { shown, along, text, baseline };
}

void DivisionsArea::paint_division(QPainter& painter, const planner::Division& division)
{
    const QRect area = division_rect(division).adjusted(1, 1, -1, -1);
    if (area.isEmpty())
        return;
    const bool bar = division.action == planner::DivisionAction::join;
    const bool hovered = hovered_ && hovered_->block == division.block && hovered_->action == division.action;
    QColor fill = bar ? palette().button().color() : palette().base().color();
    QColor text = bar ? palette().buttonText().color() : palette().text().color();
    if (hovered) {
        fill = palette().highlight().color();
        text = palette().highlightedText().color();
    } else if (!division.enabled) {
        text = palette().color(QPalette::Disabled, QPalette::Text);
    }
    // The border and the inside as two fills, which the raster engine does as plain memory fills, where a
    // rectangle drawn with a pen strokes its outline.
    painter.fillRect(area, palette().mid().color());
    painter.fillRect(area.adjusted(1, 1, -1, -1), fill);

    const std::optional<LabelRoom> room = label_room(division);
    if (!room)
        return;
    painter.setPen(text);
    if (!room->along) {
        // A shaped line is placed by its top, a line's ascent above the baseline.
        const QPointF baseline = room->rect.topLeft() + room->baseline;
        painter.drawStaticText(
            QPointF(baseline.x(), baseline.y() - QFontMetricsF(font()).ascent()), shaped_.line(room->text, font()));
        return;
    }
    painter.save();
    painter.translate(room->rect.bottomLeft() + QPoint(0, 1));
    painter.rotate(-90);
    painter.drawText(room->baseline, room->text);
    painter.restore();
}

void DivisionsArea::set_hovered(const planner::Division* division)
{
    std::optional<Key> key;
    if (division != nullptr)
        key = Key { division->block, division->action };
    if (key == hovered_)
        return;
    hovered_ = key;
    if (division != nullptr && division->action == planner::DivisionAction::join)
        view_.set_marked_rows(static_cast<qint64>(division->rows.first), static_cast<qint64>(division->rows.count));
    else
        view_.set_marked_rows(0, 0);
    update();
}

void DivisionsArea::mouseMoveEvent(QMouseEvent* event)
{
    set_hovered(division_at(event->position().toPoint()));
}

void DivisionsArea::mousePressEvent(QMouseEvent* event)
{
    pressed_.reset();
    if (event->button() == Qt::LeftButton) {
        if (const planner::Division* division = division_at(event->position().toPoint()))
            pressed_ = Key { division->block, division->action };
    }
}

// A click is a press and a release on the same division, as with a button.
void DivisionsArea::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<Key> pressed = std::exchange(pressed_, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    const planner::Division* division = division_at(event->position().toPoint());
    if (division != nullptr && Key { division->block, division->action } == *pressed) {
        const planner::Division chosen = *division;
        press(chosen);
    }
}

void DivisionsArea::leaveEvent(QEvent* event)
{
    set_hovered(nullptr);
    QWidget::leaveEvent(event);
}

bool DivisionsArea::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const planner::Division* division = division_at(help->pos())) {
            QToolTip::showText(help->globalPos(), to_qstring(division->tooltip), this, division_rect(*division));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void DivisionsArea::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        level_width_ = 0;
        measured_.clear();
        shaped_.clear();
        refresh();
    }
}

namespace {

    // One division in sight as a button; it goes when the division leaves the rows in sight.
    class DivisionButton final : public QAccessibleInterface, public QAccessibleActionInterface {
    public:
        DivisionButton(DivisionsArea& area, const planner::Division& division)
            : area_(&area)
            , block_(division.block)
            , action_(division.action)
        {
        }

        [[nodiscard]] const planner::Division* division() const
        {
            if (area_.isNull())
                return nullptr;
            for (const planner::Division& division : area_->in_sight().divisions) {
                if (division.block == block_ && division.action == action_)
                    return &division;
            }
            return nullptr;
        }

        [[nodiscard]] bool isValid() const override { return division() != nullptr; }
        [[nodiscard]] QObject* object() const override { return nullptr; }
        [[nodiscard]] QWindow* window() const override
        {
            return area_.isNull() ? nullptr : area_->window()->windowHandle();
        }
        [[nodiscard]] QAccessibleInterface* parent() const override
        {
            return area_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(area_.data());
        }
        [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
        [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
        [[nodiscard]] int childCount() const override { return 0; }
        [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
        [[nodiscard]] QString text(QAccessible::Text type) const override
        {
            const planner::Division* shown = division();
            if (shown == nullptr)
                return {};
            if (type == QAccessible::Name)
                return to_qstring(shown->accessible_name);
            if (type == QAccessible::Description)
                return to_qstring(shown->tooltip);
            return {};
        }
        void setText(QAccessible::Text, const QString&) override { }
        [[nodiscard]] QRect rect() const override
        {
            const planner::Division* shown = division();
            if (shown == nullptr)
                return {};
            const QRect local = area_->division_rect(*shown).intersected(area_->rect());
            return QRect(area_->mapToGlobal(local.topLeft()), local.size());
        }
        [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Button; }
        [[nodiscard]] QAccessible::State state() const override
        {
            QAccessible::State state;
            const planner::Division* shown = division();
            state.disabled = shown == nullptr || !shown->enabled;
            state.invisible = shown == nullptr;
            return state;
        }
        void* interface_cast(QAccessible::InterfaceType type) override
        {
            return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
        }

        [[nodiscard]] QStringList actionNames() const override { return { pressAction() }; }
        void doAction(const QString& name) override
        {
            if (name != pressAction())
                return;
            if (const planner::Division* shown = division()) {
                const planner::Division chosen = *shown;
                area_->press(chosen);
            }
        }
        [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

        [[nodiscard]] bool same(const planner::Division& division) const
        {
            return division.block == block_ && division.action == action_;
        }

    private:
        QPointer<DivisionsArea> area_;
        cidr::AnyBlock block_;
        planner::DivisionAction action_;
    };

    // The area with a button for each division in sight, made when asked for and dropped when the
    // divisions in sight change; nothing else is ever made, however many rows the plan has.
    class DivisionsAccessible final : public QAccessibleWidget {
    public:
        explicit DivisionsAccessible(DivisionsArea* area)
            : QAccessibleWidget(area, QAccessible::Grouping)
        {
        }
        ~DivisionsAccessible() override { drop_buttons(); }

        [[nodiscard]] int childCount() const override { return static_cast<int>(area().in_sight().divisions.size()); }

        [[nodiscard]] QAccessibleInterface* child(int index) const override
        {
            const auto& divisions = area().in_sight().divisions;
            if (index < 0 || index >= static_cast<int>(divisions.size()))
                return nullptr;
            if (generation_ != area().generation()) {
                drop_buttons();
                generation_ = area().generation();
            }
            auto& id = buttons_[index];
            if (id == 0)
                id = QAccessible::registerAccessibleInterface(
                    new DivisionButton(area(), divisions[static_cast<std::size_t>(index)]));
            return QAccessible::accessibleInterface(id);
        }

        [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override
        {
            const auto* button = dynamic_cast<const DivisionButton*>(child);
            if (button == nullptr)
                return -1;
            const auto& divisions = area().in_sight().divisions;
            for (std::size_t index = 0; index < divisions.size(); ++index) {
                if (button->same(divisions[index]))
                    return static_cast<int>(index);
            }
            return -1;
        }

        [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override
        {
            const QPoint local = area().mapFromGlobal(QPoint(x, y));
            const planner::Division* division = area().division_at(local);
            if (division == nullptr)
                return nullptr;
            return child(static_cast<int>(division - area().in_sight().divisions.data()));
        }

    private:
        [[nodiscard]] DivisionsArea& area() const { return *static_cast<DivisionsArea*>(widget()); }

        void drop_buttons() const
        {
            for (const auto& [index, id] : buttons_)
                QAccessible::deleteAccessibleInterface(id);
            buttons_.clear();
        }

        mutable std::map<int, QAccessible::Id> buttons_;
        mutable std::uint64_t generation_ { 0 };
    };

    QAccessibleInterface* divisions_accessible(const QString&, QObject* object)
    {
        if (object == nullptr)
            return nullptr;
        if (auto* area = dynamic_cast<DivisionsArea*>(object))
            return new DivisionsAccessible(area);
        return nullptr;
    }

}

void install_divisions_accessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(&divisions_accessible);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace kestrin

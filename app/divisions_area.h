// The divisions beside the planner's rows, painted: one narrow column a depth level, each parent in sight a
// bar over the rows of its leaves (its length, or its name), each leaf's own "/N" cell, and each collapsed
// parent's cell. The mouse over a bar marks the rows a click would join; a click joins the bar, divides the
// cell's leaf, or shows a collapsed parent's rows. What is in sight, and what each click does, comes from
// planner/divisions.h for the rows in sight only; the window sends the edit. To assistive technology each
// division in sight is a button with its name ("合并 10.0.0.0/17"), and no other division is.
#pragma once

#include "app/shaped_text.h"
#include "planner/divisions.h"

#include <QHash>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace kestrin {

class PlanTableView;

class DivisionsArea final : public QWidget {
public:
    explicit DivisionsArea(PlanTableView& view);

    // The plan changed: what is in sight is computed again, and the area takes the width its levels need.
    void refresh();

    // The divisions of the rows in sight, computed when the rows in sight or the plan change.
    [[nodiscard]] const planner::DivisionsInSight& in_sight() const;
    // A division's rectangle in the area, clipped a little outside it where the division reaches past.
    [[nodiscard]] QRect division_rect(const planner::Division& division) const;
    [[nodiscard]] const planner::Division* division_at(QPoint point) const;
    // Where a division's label is drawn: inside its border and in sight, across the division or, for a name
    // too wide for its column on a bar tall enough, along it. Nothing where the division shows no room.
    struct LabelRoom {
        QRect rect;
        bool along { false };
        // The label, cut short with "…" where it does not fit, and the start of its baseline from the room's
        // corner as the label reads (turned with it where it runs along the bar).
        QString text;
        QPoint baseline;
    };
    [[nodiscard]] std::optional<LabelRoom> label_room(const planner::Division& division) const;
    [[nodiscard]] int level_width() const;
    // Counts each change of the divisions in sight, so that their accessible buttons know when to go.
    [[nodiscard]] std::uint64_t generation() const { return generation_; }

    // What a click, or a screen reader's press, does.
    void set_press_handler(std::function<void(const planner::Division&)> handler) { press_ = std::move(handler); }
    void press(const planner::Division& division);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key {
        cidr::AnyBlock block;
        planner::DivisionAction action;
        friend bool operator==(const Key&, const Key&) = default;
    };
    // A text's advance and the rectangle of its ink, measured once in the area's font.
    struct Measured {
        int advance { 0 };
        QRect ink;
    };
    [[nodiscard]] const Measured& measured(const QString& text) const;
    [[nodiscard]] std::pair<qint64, qint64> rows_in_sight() const;
    enum class Fit {
        grow,
        after_edit
    };
    void fit_width(int levels, Fit fit);
    void schedule_fit();
    void set_hovered(const planner::Division* division);
    void paint_division(QPainter& painter, const planner::Division& division);

    PlanTableView& view_;
    mutable std::optional<planner::DivisionsInSight> in_sight_;
    mutable std::pair<qint64, qint64> computed_for_ { -1, 0 };
    mutable std::uint64_t generation_ { 0 };
    int levels_shown_ { 1 };
    bool fit_scheduled_ { false };
    std::optional<Key> hovered_;
    std::optional<Key> pressed_;
    std::function<void(const planner::Division&)> press_;
    mutable int level_width_ { 0 };
    mutable QHash<QString, Measured> measured_;
    mutable ShapedText shaped_;
};

// Makes every DivisionsArea answer assistive technology with its buttons; once per process.
void install_divisions_accessible();

} // namespace kestrin

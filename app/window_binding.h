// The one place where the window model meets Qt. Builds the window from the layout data, shows every
// write of a cell on its widget at once, and turns the user's keys, clicks, pastes and focus changes into
// the model's events, and answers the copy actions from the model's cells. After each recalculation, on the
// next turn of the event loop, it gives the address class its address type and the subnet list its rows.
// Computes nothing and keeps no copy of what the window shows: the model decides, the widgets show. A
// write of the model's is never reported back to it as the user's edit.
#pragma once

#include "app/results_copy.h"
#include "app/text_boxes.h"
#include "window/window_model.h"

#include <QObject>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace kestrin {

class PlannerSession;
class SubnetListWindow;

class WindowBinding final : public QObject, public WindowObserver, private TextBoxListener, private ResultsSource {
public:
    // Shows the model's cells as they stand, and every write from now on.
    explicit WindowBinding(WindowModel& model);
    ~WindowBinding() override;

    WindowBinding(const WindowBinding&) = delete;
    WindowBinding& operator=(const WindowBinding&) = delete;

    // Shows the window where the desktop puts a new one. Start the model first, so that the window
    // appears with the start-up results.
    void show();

    [[nodiscard]] QWidget& window() { return window_; }
    [[nodiscard]] const QWidget& window() const { return window_; }
    [[nodiscard]] QWidget* widget(ControlId id) const { return widgets_[slot(id)]; }
    // Shows the subnet list of what the window shows, creating it the first time, or raises it where it is
    // open already: Ctrl+L and "子网列表…" in the output menus.
    void open_subnet_list() override;
    // The subnet list, once it has been opened; nothing before.
    [[nodiscard]] SubnetListWindow* subnet_list() const { return subnet_list_; }
    // Opens a planner window with the window's block (the address's subnet at the mask length) as its root:
    // Ctrl+P and "子网规划…" in the output menus. The first time, the planner offers back what one that did
    // not close cleanly left.
    void open_planner() override;
    // The planner's windows, once the planner has been opened; nothing before.
    [[nodiscard]] PlannerSession* planners() const { return planners_.get(); }

    void cell_written(ControlId id) override;
    void selection_set(ControlId id) override;
    void focus_moved(ControlId id) override;
    void program_ended() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keys_typed(std::span<const std::int32_t> codes) override;
    void text_edited(ControlId box) override;
    bool paste_taken(ControlId box, const QString& text) override;
    void large_paste(ControlId box, const QString& text, std::size_t caret) override;
    void focus_gained(ControlId box, Qt::FocusReason reason) override;
    void focus_click_ended(ControlId box) override;

    [[nodiscard]] QString all_results() const override;
    [[nodiscard]] QString compact_text(ControlId label) const override;

    void connect_user_input();
    // Closes the planner's windows, each asking about unsaved changes: false when one stays open.
    bool planners_closed();
    void after_recalculation();
    void show_address_type();

    WindowModel& model_;
    QWidget window_;
    std::array<QWidget*, control_count> widgets_ {};
    std::array<TextBox*, control_count> text_boxes_ {};
    std::optional<ControlId> pasting_into_;
    // The box whose focus event the model is handling after a click, and whether its handler chose a
    // selection there, which the end of the click puts back over Qt's caret.
    std::optional<ControlId> clicked_box_;
    bool focus_handler_selected_ { false };
    // The recalculations that after_recalculation() has seen, and whether a call to it is waiting.
    std::uint64_t recalculations_seen_ { 0 };
    bool after_recalculation_posted_ { false };
    // Created when first opened, owned by the window.
    SubnetListWindow* subnet_list_ { nullptr };
    // Created when the planner is first opened. Its windows stand apart from the calculator's.
    std::unique_ptr<PlannerSession> planners_;
};

} // namespace kestrin

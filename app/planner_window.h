// The planner window, 子网规划: the plan's rows with their divisions, the menus 文件, 编辑, 规划 and 视图, a
// side panel with the selected block's report, name and note, and a status bar that shows why an edit was
// refused. Every edit of the plan layer by key and by mouse goes through one function that applies it to
// the window's Document (plan/history.h) and shows what it changed; nothing here decides what an edit does.
// Leaves the 文件 menu, files, recovery and the title's file name to others: they reach the Document, replace
// it, and hear of each change through the seams below.
#pragma once

#include "plan/edit.h"
#include "plan/history.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace kestrin {

class PlanTableModel;
class PlanTableView;

namespace planner {
    struct Division;
}

class PlannerWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit PlannerWindow(plan::Document document, QWidget* parent = nullptr);
    ~PlannerWindow() override;

    // The plan and its history, for saving and for recovery copies.
    [[nodiscard]] const plan::Document& document() const { return document_; }
    [[nodiscard]] plan::Document& document() { return document_; }
    // The plan as it is now is the saved one: modified_changed follows.
    void mark_saved();
    // Shows another document (a file opened, a recovery copy restored): its first row selected, the keyboard
    // on the rows.
    void set_document(plan::Document document);
    // The 文件 menu, first in the menu bar and empty: its owner fills it.
    [[nodiscard]] QMenu* file_menu() const { return file_menu_; }

    // Applies an edit as the keys and clicks do: the rows and the selection follow what it changed, or the
    // status bar shows why it was refused and nothing changes. True when applied.
    bool apply(const plan::Edit& edit);
    bool undo();
    bool redo();
    // Asked when the window is about to close (unsaved changes: 保存 / 不保存 / 取消); false keeps it open.
    void set_close_guard(std::function<bool()> may_close) { may_close_ = std::move(may_close); }

    // A message in the status bar until the next one.
    void show_status(const QString& message);
    [[nodiscard]] QString status_text() const;

    [[nodiscard]] PlanTableView& rows() const { return *view_; }
    // The node of the selected (current) row; nothing without rows.
    [[nodiscard]] std::optional<plan::NodeId> selected_node() const;
    [[nodiscard]] std::optional<std::size_t> selected_row() const;
    // Selects a row, brings it into view and puts the keyboard on the rows.
    void select_row(std::size_t row);

    [[nodiscard]] QDockWidget& details_panel() const { return *details_; }
    // What a click on a division does: join, divide or expand.
    void press_division(const planner::Division& division);

signals:
    // After every edit, undo and redo that changed the plan, and after set_document.
    void document_changed();
    // Whether the plan differs from its saved point, each time that changes.
    void modified_changed(bool modified);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_menus();
    void build_details_panel();
    QAction* row_action(QMenu* menu, const QString& text, const QList<QKeySequence>& shortcuts);
    // Undo or redo, as `take` says, naming the edit taken back or applied again in the status bar.
    bool step(std::optional<plan::Change> (plan::Document::*take)(), const plan::Edit* edit, const QString& done,
        const QString& nothing);
    void shown(const plan::Change& change, std::optional<std::size_t> row);
    void report_modified();
    void after_change(std::optional<cidr::AnyBlock> focus, std::optional<std::size_t> fallback_row);
    void update_actions();
    void update_details();
    void lay_out_now();
    void update_theme();
    [[nodiscard]] std::optional<cidr::AnyBlock> selected_block() const;

    // An edit of the selected block alone: divide, divide by nibble, clear.
    template<typename Edit> void apply_to_selected();
    void divide_to();
    void join_selected();
    void join(cidr::AnyBlock parent);
    void edit_name();
    void edit_note();
    void choose_custom_colour();
    void find();
    void find_free();
    void allocate();
    void add_network();
    void remove_network();
    void rename_network();
    void collapse();
    void expand();
    void copy_rows();
    void apply_details_note();
    void edit_title();

    plan::Document document_;
    bool was_modified_ { false };
    PlanTableModel* model_;
    PlanTableView* view_;
    QMenu* file_menu_ { nullptr };
    QAction* undo_action_ { nullptr };
    QAction* redo_action_ { nullptr };
    QActionGroup* rules_ { nullptr };
    QDockWidget* details_ { nullptr };
    QWidget* details_body_ { nullptr };
    QLabel* details_name_ { nullptr };
    QPlainTextEdit* details_report_ { nullptr };
    QPlainTextEdit* details_note_ { nullptr };
    QPushButton* details_note_apply_ { nullptr };
    QString last_search_;
    std::function<bool()> may_close_;
};

// A planner window on a document, its first row selected and the keyboard on the rows: for `kestrin
// --planner` and for tests.
[[nodiscard]] std::unique_ptr<PlannerWindow> make_planner_window(plan::Document document);

} // namespace kestrin

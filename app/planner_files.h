// A planner window's files: its 文件 menu (新建, 打开, 最近打开, 保存, 另存为, 导入, 导出, 关闭), the title with
// the file's name and `*` while the plan has changes no file holds, the question on closing, saving through
// the plan layer's atomic save (asking first where the file changed on disk since it was read or saved), and
// the recovery copy written soon after each change and removed on a clean close. One for each planner
// window, which owns it. What the files hold is plan/'s and planner/'s; which window a file opens in, and
// offering copies back, the session's (planner_session.h).
#pragma once

#include "planner/file_stamp.h"
#include "planner/plan_export.h"

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <optional>
#include <string>

class QMenu;

namespace kestrin {

class PlannerSession;
class PlannerWindow;

namespace plan {
    class Document;
}

// Where a window's plan came from.
struct PlanOrigin {
    std::optional<std::filesystem::path> file; // absolute
    std::optional<planner::FileStamp> stamp; // the file's bytes as read or last saved
    // The plan holds what no file has, before any edit: restored from a recovery copy, or imported.
    bool unsaved { false };
};

class PlannerFiles final : public QObject {
    Q_OBJECT

public:
    // The delay from a change to its recovery copy: changes within it go into one copy.
    static constexpr int recovery_delay_ms = 1000;

    PlannerFiles(PlannerWindow& window, PlannerSession& session, PlanOrigin origin);
    ~PlannerFiles() override;

    PlannerFiles(const PlannerFiles&) = delete;
    PlannerFiles& operator=(const PlannerFiles&) = delete;

    [[nodiscard]] PlannerWindow& window() const { return window_; }
    [[nodiscard]] const std::optional<std::filesystem::path>& file() const { return origin_.file; }
    // Whether the plan has changes that its file (or, without one, no file) holds.
    [[nodiscard]] bool modified() const;
    // Whether the window holds nothing worth keeping: no file, no roots, no history. A file opened from it
    // opens in it.
    [[nodiscard]] bool untouched() const;

    // The menu's work without its file dialogs. Each says in a message box why it failed and returns
    // whether it did what was asked.
    bool save();
    bool save_as(const std::filesystem::path& path);
    bool export_to(const std::filesystem::path& path, planner::ExportFormat format);
    // Shows another plan in this window, as a file opened into an untouched window does.
    void show_plan(plan::Document document, PlanOrigin origin);
    // Asks 保存 / 不保存 / 取消 where the plan has unsaved changes: true when the window may close.
    bool may_close();
    // Whether the window has closed (its deletion may still wait for the event loop).
    [[nodiscard]] bool closed() const { return closed_; }

    // The recovery copy's name in the session's folder.
    [[nodiscard]] std::string recovery_name() const;
    // Writes the copy now, as the delay would; nothing where the plan has no unsaved changes.
    void write_recovery_now();

private:
    void fill_menu(QMenu& menu);
    void fill_recent_menu(QMenu& menu);
    void choose_and_open();
    void choose_and_save_as();
    void choose_and_import();
    void choose_and_export();
    void plan_changed();
    void update_title();
    // Saves to `path`, the file's own stamp checked first where `stamp` is given.
    bool save_to(const std::filesystem::path& path);
    void closed_cleanly();
    // Moves the copy to a new name (the file saved under another name), removing the one under the old.
    void rename_recovery(const std::string& old_name);

    PlannerWindow& window_;
    PlannerSession& session_;
    PlanOrigin origin_;
    const std::uint64_t window_number_;
    QTimer recovery_timer_;
    bool closed_ { false };
};

} // namespace kestrin

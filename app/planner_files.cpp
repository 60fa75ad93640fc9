/*
 * Ties one planner window to its files. It fills the File menu, runs the open, save, import and
 * export dialogs, keeps the title and modified mark in step, asks before closing, and keeps the
 * recovery copy up to date. origin_ records the current file, its stamp and whether the plan holds
 * unsaved content. Saving updates origin_, marks the document saved and moves the recovery copy to
 * its new name. A one-shot timer started by document changes writes the copy, and a clean close
 * removes it and sets closed_, after which no copy is written.
 */
#include "app/planner_files.h"

#include "app/planner_session.h"
#include "app/planner_window.h"
#include "app/qt_text.h"
#include "plan/file_io.h"
#include "plan/plan_file.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace kestrin {

namespace {

    QString file_name_of(const std::filesystem::path& path)
    {
        return to_qstring(path.filename().string());
    }

    QString path_text(const std::filesystem::path& path)
    {
        return to_qstring(path.string());
    }

    std::filesystem::path chosen_path(const QString& file)
    {
        // Stored paths are absolute and lexically normal, so equality with origin_.file works. For
        // example, "a/../b.kplan" becomes "<cwd>/b.kplan".
        return std::filesystem::absolute(std::filesystem::path(to_utf8(file))).lexically_normal();
    }

    // A question with the program's own buttons, which a test finds by its object name and answers.
    QMessageBox::ButtonRole ask(QWidget& parent, const char* name, const QString& title, const QString& text,
        std::initializer_list<std::pair<QString, QMessageBox::ButtonRole>> buttons, int default_button)
    {
        // Starts with no standard buttons; only the given captions are added.
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, &parent);
        box.setObjectName(QString::fromLatin1(name));
        QPushButton* made_default = nullptr;
        int index = 0;
        for (const auto& [caption, role] : buttons) {
            QPushButton* button = box.addButton(caption, role);
            // default_button is an index into buttons. An index that matches none leaves no
            // default button.
            if (index++ == default_button)
                made_default = button;
            // Escape acts as the RejectRole button, or as the last one if several have that role.
            if (role == QMessageBox::RejectRole)
                box.setEscapeButton(button);
        }
        box.setDefaultButton(made_default);
        box.exec();
        // A box closed without a click counts as a rejection.
        return box.clickedButton() != nullptr ? box.buttonRole(box.clickedButton()) : QMessageBox::RejectRole;
    }

    void tell_failure(QWidget& parent, const char* name, const QString& title, const QString& text)
    {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, &parent);
        box.setObjectName(QString::fromLatin1(name));
        box.exec();
    }

}

PlannerFiles::PlannerFiles(PlannerWindow& window, PlannerSession& session, PlanOrigin origin)
    : QObject(&window)
    , window_(window)
    , session_(session)
    , origin_(std::move(origin))
    , window_number_(session.next_window_number())
{
    setObjectName(QStringLiteral("planner_files"));
    recovery_timer_.setSingleShot(true);
    recovery_timer_.setInterval(recovery_delay_ms);
    connect(&recovery_timer_, &QTimer::timeout, this, &PlannerFiles::write_recovery_now);
    connect(&window_, &PlannerWindow::document_changed, this, &PlannerFiles::plan_changed);
    // A second close after a clean one passes without asking. A refused question keeps the window
    // open.
    window_.set_close_guard([this] {
        if (closed_)
            return true;
        if (!may_close())
            return false;
        closed_cleanly();
        return true;
    });
    fill_menu(*window_.file_menu());
    update_title();
    // A restored or imported plan gets a copy even before any edit, because no file holds it.
    if (origin_.unsaved)
        recovery_timer_.start();
}

// Nothing here may reach the window: as its child, this goes after the window's own members.
PlannerFiles::~PlannerFiles() = default;

bool PlannerFiles::modified() const
{
    // unsaved stays true until a save, even though the document itself may report no changes.
    return origin_.unsaved || window_.document().modified();
}

bool PlannerFiles::untouched() const
{
    const plan::Document& document = window_.document();
    return !origin_.file && !modified() && document.plan().root_count() == 0 && !document.can_undo()
        && !document.can_redo();
}

void PlannerFiles::fill_menu(QMenu& menu)
{
    const auto add = [this, &menu](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* action = menu.addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("file_new", QStringLiteral("新建(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N),
        [this] { session_.open_window(plan::Document(), {}); });
    add("file_open", QStringLiteral("打开(&O)…"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { choose_and_open(); });
    QMenu* recent = menu.addMenu(QStringLiteral("最近打开(&R)"));
    recent->setObjectName(QStringLiteral("recent_files"));
    // Rebuilt each time it opens, so it follows the session's current list.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { fill_recent_menu(*recent); });
    menu.addSeparator();
    add("file_save", QStringLiteral("保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    add("file_save_as", QStringLiteral("另存为(&A)…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [this] { choose_and_save_as(); });
    menu.addSeparator();
    add("file_import", QStringLiteral("导入(&I)…"), QKeySequence(), [this] { choose_and_import(); });
    add("file_export", QStringLiteral("导出(&E)…"), QKeySequence(), [this] { choose_and_export(); });
    menu.addSeparator();
    add("file_close", QStringLiteral("关闭(&C)"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] { window_.close(); });
}

void PlannerFiles::fill_recent_menu(QMenu& menu)
{
    menu.clear();
    const std::vector<std::filesystem::path> files = session_.recent_files();
    if (files.empty()) {
        menu.addAction(QStringLiteral("（无）"))->setEnabled(false);
        return;
    }
    int number = 0;
    for (const std::filesystem::path& file : files) {
        ++number;
        const QString text = QStringLiteral("&%1 %2（%3）")
                                 .arg(number % 10)
                                 .arg(file_name_of(file), QDir::toNativeSeparators(path_text(file.parent_path())));
        QAction* action = menu.addAction(text);
        // The path is captured by value; the list it came from is a temporary.
        connect(action, &QAction::triggered, this, [this, file] { session_.open_file(file, &window_); });
    }
}

void PlannerFiles::choose_and_open()
{
    const QString start = origin_.file ? path_text(origin_.file->parent_path()) : QDir::homePath();
    const QString file = QFileDialog::getOpenFileName(
        &window_, QStringLiteral("打开子网规划"), start, QStringLiteral("子网规划 (*.kplan);;所有文件 (*)"));
    if (!file.isEmpty())
        session_.open_file(chosen_path(file), &window_);
}

void PlannerFiles::choose_and_import()
{
    const QString file = QFileDialog::getOpenFileName(&window_, QStringLiteral("导入"), QDir::homePath(),
        QStringLiteral("网页子网计算器的导出或地址块列表 (*.json *.txt *.csv *.kplan);;所有文件 (*)"));
    if (!file.isEmpty())
        session_.import_file(chosen_path(file), &window_);
}

void PlannerFiles::choose_and_save_as()
{
    QFileDialog dialog(&window_, QStringLiteral("另存为"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("子网规划 (*.kplan)"));
    // The dialog adds the extension before it asks about replacing a file, so that it asks about the right one.
    dialog.setDefaultSuffix(QStringLiteral("kplan"));
    if (origin_.file) {
        dialog.selectFile(path_text(*origin_.file));
    } else {
        dialog.setDirectory(QDir::homePath());
        const std::string& title = window_.document().plan().title();
        // Without a file, proposes the plan's title as the name, or 未命名 when the title is empty.
        dialog.selectFile(
            title.empty() ? QStringLiteral("未命名.kplan") : to_qstring(title) + QStringLiteral(".kplan"));
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        save_as(chosen_path(dialog.selectedFiles().constFirst()));
}

void PlannerFiles::choose_and_export()
{
    static constexpr planner::ExportFormat formats[]
        = { planner::ExportFormat::csv, planner::ExportFormat::json_lines, planner::ExportFormat::text };
    const QStringList filters { QStringLiteral("CSV 表格 (*.csv)"), QStringLiteral("JSON Lines (*.jsonl)"),
        QStringLiteral("文本表格 (*.txt)") };
    QFileDialog dialog(&window_, QStringLiteral("导出"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Switching filter changes the suffix the dialog adds to a bare name.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        const auto index = filters.indexOf(filter);
        if (index >= 0)
            dialog.setDefaultSuffix(to_qstring(planner::export_extension(formats[index])));
    });
    const std::filesystem::path base
        = origin_.file ? *origin_.file : std::filesystem::path(to_utf8(QDir::homePath())) / "规划";
    // Proposes the current file's name with .csv, so /x/net.kplan becomes /x/net.csv, or 规划.csv in
    // the home folder.
    dialog.selectFile(path_text(std::filesystem::path(base).replace_extension("csv")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::filesystem::path path = chosen_path(dialog.selectedFiles().constFirst());
    // An unmatched filter falls back to index 0, CSV.
    const auto filter_index = std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()));
    // A file-name extension that export_format_of recognises decides the format. Only otherwise
    // does the chosen filter decide.
    export_to(path, planner::export_format_of(path.filename().string()).value_or(formats[filter_index]));
}

bool PlannerFiles::save()
{
    if (!origin_.file) {
        choose_and_save_as();
        // choose_and_save_as returns nothing, so success is read from the state. A cancelled
        // dialog or a failed save leaves the plan modified and gives false.
        return !modified();
    }
    return save_to(*origin_.file);
}

bool PlannerFiles::save_as(const std::filesystem::path& path)
{
    const std::filesystem::path target = std::filesystem::absolute(path).lexically_normal();
    // The stamp belongs to the old file. Dropping it keeps save_to from comparing a different file
    // against it.
    if (origin_.file != target)
        origin_.stamp.reset();
    return save_to(target);
}

bool PlannerFiles::save_to(const std::filesystem::path& path)
{
    // Checks only when rewriting the same file whose stamp is known. A new target is written
    // without asking.
    if (origin_.file == path && origin_.stamp && planner::changed_since(path, *origin_.stamp)) {
        const auto answer = ask(window_, "changed_on_disk", QStringLiteral("文件已在别处修改"),
            QStringLiteral("“%1”在打开之后已被别的程序修改或删除。保存会替换那些修改。\n\n仍要保存吗？")
                .arg(file_name_of(path)),
            { { QStringLiteral("仍然保存"), QMessageBox::AcceptRole },
                { QStringLiteral("取消"), QMessageBox::RejectRole } },
            1);
        if (answer != QMessageBox::AcceptRole)
            return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto saved = planner::save_stamped(window_.document().plan(), path);
    QApplication::restoreOverrideCursor();
    if (const auto* reason = std::get_if<std::string>(&saved)) {
        window_.show_status(to_qstring(*reason));
        tell_failure(window_, "save_failed", QStringLiteral("无法保存"),
            to_qstring(*reason) + QStringLiteral("\n原来的文件没有改动。"));
        // On failure origin_ is untouched, so the plan stays modified under its old file.
        return false;
    }
    // Taken before origin_.file changes, because the recovery name is derived from the file.
    const std::string old_name = recovery_name();
    origin_.file = path;
    origin_.stamp = std::get<planner::FileStamp>(saved);
    origin_.unsaved = false;
    // Done before rename_recovery, so modified() is false and write_recovery_now removes the copy
    // instead of writing one.
    window_.mark_saved();
    recovery_timer_.stop();
    rename_recovery(old_name);
    update_title();
    session_.remember_recent(path);
    window_.show_status(QStringLiteral("已保存到 %1").arg(path_text(path)));
    return true;
}

bool PlannerFiles::export_to(const std::filesystem::path& path, planner::ExportFormat format)
{
    const plan::Plan& plan = window_.document().plan();
    // A plan of a million rows takes about a second to export.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // save_atomically hands the writer a byte sink. Exporting changes neither origin_ nor the
    // modified state.
    const auto failure = plan::save_atomically(
        path, [&plan, format](const plan::WriteBytes& write) { return planner::write_export(plan, format, write); });
    QApplication::restoreOverrideCursor();
    if (failure) {
        window_.show_status(to_qstring(*failure));
        tell_failure(window_, "export_failed", QStringLiteral("无法导出"), to_qstring(*failure));
        return false;
    }
    window_.show_status(QStringLiteral("已导出到 %1").arg(path_text(path)));
    return true;
}

void PlannerFiles::show_plan(plan::Document document, PlanOrigin origin)
{
    // The new origin may give a different recovery name, so the old one is kept in order to remove
    // its copy.
    const std::string old_name = recovery_name();
    origin_ = std::move(origin);
    // Stops a pending write for the old plan. rename_recovery then writes or removes the copy for
    // the new one.
    recovery_timer_.stop();
    window_.set_document(std::move(document));
    rename_recovery(old_name);
    update_title();
}

bool PlannerFiles::may_close()
{
    if (!modified())
        return true;
    const QString name = origin_.file ? file_name_of(*origin_.file) : QStringLiteral("未命名的规划");
    const auto answer = ask(window_, "close_question", QStringLiteral("子网规划"),
        QStringLiteral("“%1”有未保存的修改。关闭之前要保存吗？").arg(name),
        { { QStringLiteral("保存"), QMessageBox::AcceptRole },
            { QStringLiteral("不保存"), QMessageBox::DestructiveRole },
            { QStringLiteral("取消"), QMessageBox::RejectRole } },
        0);
    if (answer == QMessageBox::AcceptRole)
        return save();
    return answer == QMessageBox::DestructiveRole;
}

std::string PlannerFiles::recovery_name() const
{
    // A window without a file is named by the session's process and this window's number, so
    // unsaved windows do not share a copy.
    return origin_.file ? planner::recovery_name(*origin_.file)
                        : planner::recovery_name(session_.process(), window_number_);
}

void PlannerFiles::write_recovery_now()
{
    // Stops the timer so a direct call is not followed by a second write from a pending timeout.
    recovery_timer_.stop();
    if (closed_)
        return;
    // With nothing unsaved, a copy would only duplicate the file, so any earlier copy is removed.
    if (!modified()) {
        session_.recovery_writer().remove(recovery_name(), session_.process());
        return;
    }
    planner::RecoveryCopy copy { origin_.file, origin_.stamp, QDateTime::currentSecsSinceEpoch(), session_.process(),
        {} };
    session_.recovery_writer().write(recovery_name(), std::move(copy), window_.document().plan());
}

void PlannerFiles::plan_changed()
{
    update_title();
    // An active timer is not restarted, so the delay runs from the first change of a burst.
    // Changes at 0 ms and 800 ms both go into one copy written at 1000 ms.
    if (!closed_ && !recovery_timer_.isActive())
        recovery_timer_.start();
}

void PlannerFiles::update_title()
{
    const QString name = origin_.file ? file_name_of(*origin_.file) : QStringLiteral("未命名");
    // Qt shows "[*]" as "*" only while windowModified is set.
    window_.setWindowTitle(name + QStringLiteral("[*] — 子网规划"));
    window_.setWindowModified(modified());
}

void PlannerFiles::closed_cleanly()
{
    recovery_timer_.stop();
    session_.recovery_writer().remove(recovery_name(), session_.process());
    // Set last, so write_recovery_now and plan_changed do nothing afterwards, even while deletion
    // waits.
    closed_ = true;
}

void PlannerFiles::rename_recovery(const std::string& old_name)
{
    // The old copy is removed only when the name changed, so a copy under the same name is
    // replaced by the write that follows.
    if (old_name != recovery_name())
        session_.recovery_writer().remove(old_name, session_.process());
    write_recovery_now();
}

} // namespace kestrin

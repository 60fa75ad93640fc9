/*
 * Keeps the planner's windows in one process and is the single path by which they are opened,
 * found again and closed. Each window is made by open_window, which gives it a PlannerFiles that
 * files_of later finds as the window's direct child named planner_files. The windows are tracked
 * as QPointers, so a deleted window reads as null. Opening a file goes through
 * open_file_or_reason. It reuses a window that already has the same absolute path, or else fills
 * an untouched window or makes a new one. The recovery writer reports failures from its own
 * thread, and they are queued back onto the session's thread before any window hears of them.
 */
#include "app/planner_session.h"

#include "app/planner_window.h"
#include "app/qt_text.h"
#include "cidr/block_text.h"
#include "plan/edit.h"
#include "plan/history.h"
#include "plan/import.h"
#include "plan/plan_file.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace kestrin {

namespace {

    // Gives nullopt only when the variable is unset, so a caller can tell an unset variable from
    // one set to an empty value.
    std::optional<std::string_view> environment(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
    }

    std::filesystem::path absolute_path(const std::filesystem::path& path)
    {
        // The path is made absolute and then lexically normal, so "./a/../b.kplan" and "b.kplan"
        // in the same folder compare equal in window_with_file. Symbolic links are not resolved,
        // so two links to one file still count as two files.
        return std::filesystem::absolute(path).lexically_normal();
    }

    QString local_time(std::int64_t seconds)
    {
        // The copy's written_at is in seconds since the epoch. It is shown in the local time zone
        // in the recovery offer.
        return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    // A refusal of another program's file names the file, as one of the plan file does.
    std::string import_refusal(const std::filesystem::path& path, const std::string& reason)
    {
        // rfind with position 0 tests whether the reason starts with the 无法打开 wording. Such a
        // reason already names the file, so it passes unchanged. Any other reason gets the path
        // put in front of it.
        if (reason.rfind("无法打开", 0) == 0)
            return reason;
        return "无法导入“" + path.string() + "”：" + reason;
    }

}

// When this_process() gives nothing, the mark falls back to this process's pid with its other
// parts empty or zero. The writer's failure callback captures this, so the destructor resets the
// writer itself rather than leaving it to member destruction.
PlannerSession::PlannerSession(planner::DesktopPlaces places)
    : places_(std::move(places))
    , process_(planner::this_process().value_or(planner::ProcessMark { {}, ::getpid(), 0 }))
    , recovery_writer_(std::make_unique<planner::RecoveryWriter>(
          planner::recovery_folder(places_), [this](const std::string& reason) {
              // Heard on the writer's thread: the windows hear of it on theirs.
              QMetaObject::invokeMethod(
                  this, [this, reason] { recovery_failed(reason); }, Qt::QueuedConnection);
          }))
{
}

// Runs in three steps: modified windows write their copies, then every tracked window is deleted,
// and only then is the writer reset.
PlannerSession::~PlannerSession()
{
    // A change made within the delay still reaches its copy before the windows go.
    for (PlannerWindow* window : windows()) {
        // Only windows with unsaved changes write a copy here. An unmodified window has nothing
        // for its copy to keep.
        if (files_of(*window).modified())
            files_of(*window).write_recovery_now();
    }
    // Closed windows waiting for the event loop to delete them go too. Each is hidden first, as a close
    // hides it, while its plan is still there for the view to ask of.
    for (const QPointer<PlannerWindow>& window : windows_) {
        // A QPointer is null once Qt has already deleted its window. Deleting the null data() that
        // it then gives does nothing.
        if (!window.isNull())
            window->hide();
        delete window.data();
    }
    recovery_writer_.reset();
}

planner::DesktopPlaces PlannerSession::places_from_environment()
{
    // An unset HOME falls back to "/", so the places can always be derived.
    return planner::desktop_places(
        environment("XDG_STATE_HOME"), environment("XDG_DATA_HOME"), environment("HOME").value_or("/"));
}

planner::RecentApplication PlannerSession::recent_application()
{
    // The planner's name, its command with %f standing for the file, and its file type, as
    // recent_files and remember_recent both pass them.
    return { "kestrin", "'kestrin --planner %f'", "application/x-kestrin-plan" };
}

// Runs before any window opens, as open_planner calls it. Each leftover copy gets its own modal
// question.
void PlannerSession::offer_recovery()
{
    const std::filesystem::path folder = planner::recovery_folder(places_);
    // still_running is passed so that leftover_copies can leave alone the copies of planners that
    // are still running.
    for (planner::LeftCopy& left : planner::leftover_copies(folder, planner::still_running)) {
        // A copy with no file is named with the unsaved-plan wording.
        const QString file = left.copy.file ? to_qstring(left.copy.file->string()) : QStringLiteral("未保存的规划");
        QMessageBox box(QMessageBox::Question, QStringLiteral("恢复子网规划"),
            QStringLiteral("子网规划上次没有正常关闭，留下了一份恢复副本。\n\n文件：%1\n时间：%2\n\n要恢复它吗？")
                .arg(file, local_time(left.copy.written_at)),
            QMessageBox::NoButton);
        box.setObjectName(QStringLiteral("recovery_offer"));
        QPushButton* restore = box.addButton(QStringLiteral("恢复"), QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(QStringLiteral("丢弃"), QMessageBox::DestructiveRole);
        // The escape button is 以后再说, so closing the box with Escape leaves the copy where it is.
        box.setEscapeButton(box.addButton(QStringLiteral("以后再说"), QMessageBox::RejectRole));
        box.setDefaultButton(restore);
        box.exec();
        // A failed removal is not reported. The copy just stays on the disk.
        std::error_code ignored;
        if (box.clickedButton() == discard) {
            std::filesystem::remove(left.path, ignored);
            continue;
        }
        // Any answer other than 恢复, including Escape, leaves the copy on the disk.
        if (box.clickedButton() != restore)
            continue;
        // A copy that cannot be read is kept on the disk. The reason is shown, naming the copy's
        // own path.
        plan::ReadResult read = plan::read_plan_text(left.copy.plan_text);
        if (const auto* refusal = std::get_if<std::string>(&read)) {
            show_refusal(QStringLiteral("无法恢复"), "恢复副本“" + left.path.string() + "”无法读取：" + *refusal);
            continue;
        }
        // The window keeps the copy's file and opened stamp, so saving writes back where the plan
        // came from. The true flag marks the plan as unsaved.
        PlannerWindow& window = open_window(plan::Document(std::move(std::get<plan::Plan>(read))),
            PlanOrigin { left.copy.file, left.copy.opened, true });
        // The window's own copy is on the disk before the one it was restored from goes.
        PlannerFiles& files = files_of(window);
        files.write_recovery_now();
        // wait() blocks until the writer has the new copy on the disk. Without it, a crash right
        // after the removal could leave no copy at all.
        recovery_writer_->wait();
        // When the window's copy has the same name as the restored one, the new copy has just
        // replaced it, and removing it would delete the new copy.
        if (left.path != folder / files.recovery_name())
            std::filesystem::remove(left.path, ignored);
    }
}

PlannerWindow& PlannerSession::open_window(plan::Document document, PlanOrigin origin)
{
    // WA_DeleteOnClose means a closed window deletes itself. Its QPointer in windows_ then reads
    // null, but the entry itself stays in windows_.
    auto* window = new PlannerWindow(std::move(document));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Nothing here holds the PlannerFiles. files_of finds it again as the window's direct child.
    new PlannerFiles(*window, *this, std::move(origin));
    windows_.emplace_back(window);
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

PlannerWindow* PlannerSession::open_file(const std::filesystem::path& path, PlannerWindow* into)
{
    // Shows the reason in a box and answers null. The _or_reason form lets open_planner also print
    // the reason on standard error.
    auto opened = open_file_or_reason(path, into);
    if (const auto* refusal = std::get_if<std::string>(&opened)) {
        show_refusal(QStringLiteral("无法打开"), *refusal);
        return nullptr;
    }
    return std::get<PlannerWindow*>(opened);
}

std::variant<PlannerWindow*, std::string> PlannerSession::open_file_or_reason(
    const std::filesystem::path& path, PlannerWindow* into)
{
    const std::filesystem::path file = absolute_path(path);
    // A file that is already open is raised in its window and read again from nowhere. It is also
    // not recorded as recent a second time.
    if (PlannerWindow* open = window_with_file(file)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto read = planner::read_stamped(file);
    if (auto* refusal = std::get_if<std::string>(&read))
        return std::move(*refusal);
    // plan and stamp are bound to the variant's own StampedPlan, so the move below takes the plan
    // from it without a copy.
    auto& [plan, stamp] = std::get<planner::StampedPlan>(read);
    PlannerWindow* window = place(plan::Document(std::move(plan)), PlanOrigin { file, stamp, false }, into);
    // A file is recorded as recent only after it has been read and placed.
    remember_recent(file);
    return window;
}

PlannerWindow* PlannerSession::import_file(const std::filesystem::path& path, PlannerWindow* into)
{
    // An import has no file and is marked unsaved, so its first save must ask for a path. It is
    // never recorded as recent.
    plan::ReadResult read = plan::import_plan_file(path, {});
    if (const auto* refusal = std::get_if<std::string>(&read)) {
        show_refusal(QStringLiteral("无法导入"), import_refusal(path, *refusal));
        return nullptr;
    }
    return place(plan::Document(std::move(std::get<plan::Plan>(read))), PlanOrigin { {}, {}, true }, into);
}

PlannerWindow* PlannerSession::open_roots(std::span<const cidr::AnyBlock> roots)
{
    plan::Plan plan;
    // Every root goes into one plan before any window opens. The first refused root shows its
    // reason, and the partly built plan is dropped.
    for (const cidr::AnyBlock& root : roots) {
        const plan::Outcome outcome = plan::apply(plan, plan::AddRoot { root });
        if (const auto* refusal = std::get_if<plan::Refusal>(&outcome)) {
            show_refusal(QStringLiteral("无法打开子网规划"), refusal->reason);
            return nullptr;
        }
    }
    return &open_window(plan::Document(std::move(plan)), {});
}

PlannerWindow* PlannerSession::place(plan::Document document, PlanOrigin origin, PlannerWindow* into)
{
    // into is reused only when its files say it is untouched, so a window holding work is never
    // replaced.
    if (into != nullptr && files_of(*into).untouched()) {
        files_of(*into).show_plan(std::move(document), std::move(origin));
        return into;
    }
    return &open_window(std::move(document), std::move(origin));
}

bool PlannerSession::close_all()
{
    // Works on a snapshot from windows(). It stops at the first window that stays open, and the
    // windows already closed stay closed.
    for (PlannerWindow* window : windows()) {
        if (!window->close())
            return false;
    }
    return true;
}

std::vector<PlannerWindow*> PlannerSession::windows() const
{
    std::vector<PlannerWindow*> open;
    for (const QPointer<PlannerWindow>& window : windows_) {
        // Leaves out deleted windows and windows whose files report them closed but not yet
        // deleted.
        if (!window.isNull() && !files_of(*window).closed())
            open.push_back(window.data());
    }
    return open;
}

PlannerFiles& PlannerSession::files_of(PlannerWindow& window)
{
    // Dereferences without checking, so the window must have been made by open_window. Any other
    // window has no such child.
    return *window.findChild<PlannerFiles*>(QStringLiteral("planner_files"), Qt::FindDirectChildrenOnly);
}

std::vector<std::filesystem::path> PlannerSession::recent_files() const
{
    // When the desktop's list cannot be read, the result is an empty list.
    auto read = planner::read_recent_files(
        planner::recent_files_path(places_), recent_application().name, planner::recent_file_count);
    std::vector<std::filesystem::path> files;
    if (auto* recent = std::get_if<std::vector<planner::RecentFile>>(&read)) {
        for (planner::RecentFile& file : *recent) {
            std::error_code ignored;
            // Files that were moved or deleted since they were recorded are dropped. Errors from
            // the check count as missing.
            if (std::filesystem::is_regular_file(file.path, ignored))
                files.push_back(std::move(file.path));
        }
    }
    return files;
}

void PlannerSession::remember_recent(const std::filesystem::path& file)
{
    // The list is a convenience: a desktop file that cannot be read or written costs the user nothing else.
    [[maybe_unused]] const auto failure = planner::record_recent_file(
        planner::recent_files_path(places_), recent_application(), file, QDateTime::currentSecsSinceEpoch());
}

PlannerWindow* PlannerSession::window_with_file(const std::filesystem::path& file) const
{
    for (PlannerWindow* window : windows()) {
        // Exact path equality on the absolute, normalised paths built by open_file_or_reason.
        if (files_of(*window).file() == file)
            return window;
    }
    return nullptr;
}

void PlannerSession::show_refusal(const QString& title, const std::string& reason)
{
    const auto open = windows();
    QMessageBox box(QMessageBox::Warning, title, to_qstring(reason), QMessageBox::Ok,
        open.empty() ? nullptr : static_cast<QWidget*>(open.back()));
    box.setObjectName(QStringLiteral("refusal"));
    box.exec();
}

void PlannerSession::recovery_failed(const std::string& reason)
{
    // The failure is shown in every open window's status bar, because the writer serves them all.
    for (PlannerWindow* window : windows())
        window->show_status(QStringLiteral("恢复副本没有写成：") + to_qstring(reason));
}

std::unique_ptr<PlannerSession> open_planner(
    std::span<const std::string> files, std::span<const cidr::AnyBlock> networks)
{
    // The order is recovery copies first, then networks, then files. This order matters for the
    // empty-plan rule below.
    auto session = std::make_unique<PlannerSession>(PlannerSession::places_from_environment());
    session->offer_recovery();
    // A refused network is shown in a box but is not printed on standard error.
    if (!networks.empty())
        session->open_roots(networks);
    for (const std::string& file : files) {
        auto opened = session->open_file_or_reason(file, nullptr);
        if (const auto* refusal = std::get_if<std::string>(&opened)) {
            // Said where the command was typed too, as the command line says a refusal.
            std::fprintf(stderr, "kestrin: %s\n", refusal->c_str());
            session->show_refusal(QStringLiteral("无法打开"), *refusal);
        }
    }
    // A restored copy counts as an open window, so it keeps the empty plan from opening. Files
    // that were all refused add nothing, so no empty plan opens after them.
    if (files.empty() && networks.empty() && session->windows().empty())
        session->open_window(plan::Document(), {});
    // For example, with one operand FILE that cannot be read, no window opens and the answer is
    // null.
    if (session->windows().empty())
        return nullptr;
    return session;
}

} // namespace kestrin

// The planner's files through its windows, as a user meets them: saving and opening again byte for byte,
// the title's name and mark, the question on closing, a file changed on disk before saving, a save into a
// read-only folder and onto a full disk that keeps the old file and says why, a file that cannot be read,
// export and import, the recovery copy of a planner killed with SIGKILL offered back at the next start, and
// the calculator's way into the planner. Every message box is answered by the test, found by its name. The
// formats themselves are tested without Qt in tests/unit (plan_export_test, recovery_test, recent_files_test).
#include "app/plan_table_view.h"
#include "app/planner_session.h"
#include "app/planner_window.h"
#include "app/qt_text.h"
#include "app/window_binding.h"
#include "cidr/block_text.h"
#include "cidr/written_block.h"
#include "plan/edit.h"
#include "plan/history.h"
#include "plan/plan_file.h"
#include "planner/recovery.h"
#include "tests/qt/event_probes.h"
#include "tests/qt/shown_planner.h"
#include "tests/qt/shown_window.h"
#include "window/subnet_list.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace kestrin;
using kestrin::testing::block;
namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so the comparisons below are byte for byte; a file that is
// missing or cannot be opened gives an empty string.
std::string file_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream truncates the file and is closed at the end of the statement, so the bytes
// are on disk before the next line reads the file or the planner opens it.
void write_text(const fs::path& path, std::string_view text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Answers the message boxes that open, in order, as a user would: each must be the one named, and the button
// with the caption is clicked. A box that was not expected is recorded and closed, so that a test never
// hangs on one.
class Answers : public QObject {
public:
    // Keeps the expected object names and captions in order and polls every 10 ms. The timer fires
    // only while an event loop runs, such as the one a modal box runs while it is open, so each
    // box is answered inside the call that opened it.
    Answers(std::initializer_list<std::pair<const char*, QString>> answers)
    {
        for (const auto& [name, caption] : answers)
            expected_.push_back({ QString::fromLatin1(name), caption });
        connect(&poll_, &QTimer::timeout, this, [this] { answer(); });
        poll_.start(10);
    }

    // The texts of the boxes answered, in order.
    [[nodiscard]] const QStringList& texts() const { return texts_; }
    // Counts only boxes answered with their expected button; boxes recorded as unexpected do not
    // count, so a wrong box leaves this false.
    [[nodiscard]] bool all_answered() const { return texts_.size() == static_cast<qsizetype>(expected_.size()); }
    [[nodiscard]] const QStringList& unexpected() const { return unexpected_; }
    // An index past the boxes answered gives an empty string, so a check on a box that never
    // opened fails on its text instead of reading past the list.
    [[nodiscard]] QString text(int index) const { return index < texts_.size() ? texts_[index] : QString(); }

private:
    // Runs on each tick. Most ticks find no modal box, or one that is not yet shown, and return at
    // once.
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        // The number of boxes answered so far is also the index of the next expected one.
        const auto index = texts_.size();
        // A box past the end of the list, or one whose object name is not the next expected, is
        // recorded as "name: text" and rejected. The index does not advance, so the expected box
        // can still be matched when it comes.
        if (index >= static_cast<qsizetype>(expected_.size()) || box->objectName() != expected_[index].first) {
            unexpected_ << box->objectName() + QStringLiteral(": ") + box->text();
            box->reject();
            return;
        }
        // The button is matched by its exact caption, for example "取消" or "OK".
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == expected_[index].second) {
                // The box's text is recorded before the click, while the box is still open.
                texts_ << box->text();
                button->click();
                return;
            }
        }
        // A box with the right name but no button of that caption is recorded and rejected, so the
        // test fails on all_answered instead of hanging.
        unexpected_ << QStringLiteral("no button ") + expected_[index].second + QStringLiteral(" in ") + box->text();
        box->reject();
    }

    // Pairs of object name and button caption, in the order the boxes are expected.
    std::vector<std::pair<QString, QString>> expected_;
    QStringList texts_;
    QStringList unexpected_;
    // A member, so polling stops when the Answers object goes out of scope; boxes that open after
    // that are no longer answered.
    QTimer poll_;
};

// The effective capabilities of the calling thread, which root may lower and raise again: without the ones
// that pass over permissions, root meets a read-only folder as any user does.
class PermissionsHeld {
public:
    // A process that is not root has none of these capabilities to give up, so nothing is changed
    // and failed() stays false.
    PermissionsHeld()
    {
        if (::geteuid() != 0)
            return;
        // The current sets are kept in saved_ so that the destructor can put them back.
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        // Both data words are copied; only the effective set of the first word, which holds
        // capabilities 0 to 31, is changed.
        __user_cap_data_struct lowered[2] = { saved_[0], saved_[1] };
        // Clears only the effective bits; the permitted set keeps them, which is what lets the
        // destructor raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        // On failure nothing was lowered, so the destructor restores nothing and failed() tells
        // the test to skip.
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
        failed_ = !lowered_;
    }
    // Raises the saved effective set again, only when it was lowered.
    ~PermissionsHeld()
    {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    // Copying is deleted, as a copy would restore the saved set a second time.
    PermissionsHeld(const PermissionsHeld&) = delete;
    PermissionsHeld& operator=(const PermissionsHeld&) = delete;

    // Root could not give up passing over permissions.
    [[nodiscard]] bool failed() const { return failed_; }

private:
    // Version 3 of the header goes with the array of two data structs; pid 0 names the calling
    // thread.
    __user_cap_header_struct header_ { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved_[2] {};
    bool lowered_ { false };
    bool failed_ { false };
};

} // namespace

// Each test function gets a new temporary folder from init() and loses it in cleanup(), so no
// file, recovery copy or recent-files list carries over from one test to the next.
class PlannerFilesTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can make a new folder for every test and cleanup() can delete
    // it with everything in it.
    std::unique_ptr<QTemporaryDir> scratch_;

    // The Qt path is turned into UTF-8 so that file names such as "规划 1.kplan" can be joined to
    // it.
    [[nodiscard]] fs::path scratch() const { return fs::path(to_utf8(scratch_->path())); }
    // State and data homes inside the scratch folder, so that what a session keeps there stays
    // with the test.
    [[nodiscard]] planner::DesktopPlaces places() const { return { scratch() / "state", scratch() / "data" }; }
    // Where the sessions built on places() write and look for their recovery copies.
    [[nodiscard]] fs::path recovery_folder() const { return planner::recovery_folder(places()); }

    // A file of one /16 root that the tests edit.
    [[nodiscard]] fs::path saved_plan(const char* name) const
    {
        // A plan with one /16 root and a name; the results of apply are ignored, as both edits
        // apply to a fresh plan. A name such as "plans/plan.kplan" needs its folder made first.
        plan::Plan plan;
        (void)plan::apply(plan, plan::AddRoot { block("10.0.0.0/16") });
        (void)plan::apply(plan, plan::SetName { block("10.0.0.0/16"), "总部" });
        const fs::path path = scratch() / name;
        write_text(path, plan::plan_text(plan));
        return path;
    }

private slots:
    // The test fails here if no temporary folder could be made.
    void init()
    {
        scratch_ = std::make_unique<QTemporaryDir>();
        QVERIFY(scratch_->isValid());
    }
    // Deleting the QTemporaryDir removes the folder and every file the test left in it.
    void cleanup() { scratch_.reset(); }

    void saves_and_opens_again_byte_for_byte_with_the_name_in_the_title();
    void a_file_that_cannot_be_read_opens_nothing_and_says_where_and_why();
    void closing_with_unsaved_changes_asks_first();
    void a_file_changed_on_disk_since_it_was_read_asks_before_saving();
    void a_read_only_folder_keeps_the_old_file_and_says_why();
    void a_full_disk_keeps_the_old_file_and_says_why();
    void a_planner_killed_after_an_edit_offers_it_back_at_the_next_start();
    void each_copy_left_behind_is_restored_discarded_or_kept_as_answered();
    void exports_and_imports();
    void the_command_line_opens_files_networks_or_an_empty_plan();
    void the_calculator_opens_the_planner_on_its_block();
};

void PlannerFilesTest::saves_and_opens_again_byte_for_byte_with_the_name_in_the_title()
{
    // The session keeps its state in the scratch folder through places().
    PlannerSession session(places());
    const cidr::AnyBlock root = block("10.0.0.0/16");
    PlannerWindow* window = session.open_roots(std::span(&root, 1));
    QVERIFY(window != nullptr);
    // "[*]" is Qt's placeholder for the unsaved mark, shown only while isWindowModified() is true.
    QCOMPARE(window->windowTitle(), QStringLiteral("未命名[*] — 子网规划"));
    QVERIFY(!window->isWindowModified());
    QVERIFY(window->apply(plan::DivideTo { root, 20 }));
    // A name with quotes and a note with a line break, so the saved text must carry characters
    // that need escaping.
    QVERIFY(window->apply(plan::SetName { block("10.0.16.0/20"), "生产 \"A\"" }));
    QVERIFY(window->apply(plan::SetNote { block("10.0.0.0/16"), "第一行\n第二行" }));
    QVERIFY(window->isWindowModified());

    const fs::path path = scratch() / "规划 1.kplan";
    // Expects no box at all; any box that opens during the save is recorded and checked at the
    // end.
    Answers none({});
    QVERIFY(PlannerSession::files_of(*window).save_as(path));
    // The file holds exactly the text of the plan as the window holds it.
    QCOMPARE(file_text(path), plan::plan_text(window->document().plan()));
    QCOMPARE(window->windowTitle(), QStringLiteral("规划 1.kplan[*] — 子网规划"));
    QVERIFY(!window->isWindowModified());
    QVERIFY(window->status_text().contains(QStringLiteral("已保存")));

    // An edit, then Ctrl+S from the keyboard.
    QVERIFY(window->apply(plan::Divide { block("10.0.0.0/20") }));
    QVERIFY(window->isWindowModified());
    // The window is made active first so that the key click reaches its Ctrl+S shortcut.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window->isWindowModified());
    const std::string saved = file_text(path);
    QCOMPARE(saved, plan::plan_text(window->document().plan()));

    // Opened again, in a session of its own: the same plan, and its text the file's bytes.
    PlannerSession again(places());
    // A second session over the same places sees the file and recent-files list written by the
    // first.
    PlannerWindow* reopened = again.open_file(path);
    QVERIFY(reopened != nullptr);
    QVERIFY(reopened->document().plan() == window->document().plan());
    QCOMPARE(plan::plan_text(reopened->document().plan()), saved);
    QVERIFY(!reopened->isWindowModified());
    // The same file again raises its window rather than opening a second.
    QCOMPARE(again.open_file(scratch() / "." / "规划 1.kplan"), reopened);
    QCOMPARE(again.windows().size(), std::size_t { 1 });
    // And it is the first of the recent files, in the menu too, which opens it.
    QVERIFY(!again.recent_files().empty());
    QCOMPARE(again.recent_files().front(), path);
    // An empty window for the recent-files menu to open into.
    PlannerWindow& fresh = again.open_window(plan::Document(), {});
    auto* recent = fresh.file_menu()->findChild<QMenu*>(QStringLiteral("recent_files"));
    QVERIFY(recent != nullptr);
    // Emitted by hand so that the menu's entries exist without showing the menu.
    emit recent->aboutToShow();
    QVERIFY(!recent->actions().isEmpty());
    // "&1" puts the keyboard accelerator on the entry's number.
    QVERIFY2(recent->actions().front()->text().startsWith(QStringLiteral("&1 规划 1.kplan")),
        qPrintable(recent->actions().front()->text()));
    // Into the empty window, once the file's own window has closed.
    QVERIFY(reopened->close());
    recent->actions().front()->trigger();
    QCOMPARE(PlannerSession::files_of(fresh).file(), std::optional<fs::path>(path));
    QVERIFY(fresh.document().plan() == window->document().plan());
    QCOMPARE(fresh.windowTitle(), QStringLiteral("规划 1.kplan[*] — 子网规划"));
    QVERIFY2(none.unexpected().isEmpty(), qPrintable(none.unexpected().join('\n')));
}

void PlannerFilesTest::a_file_that_cannot_be_read_opens_nothing_and_says_where_and_why()
{
    PlannerSession session(places());
    const fs::path path = scratch() / "bad.kplan";
    write_text(
        path, "{\n  \"kestrin_plan\": 1,\n  \"roots\": [ { \"network\": \"10.0.0.0/16\", \"colour\": \"red\" } ]\n}\n");
    Answers answers({ { "refusal", QStringLiteral("OK") } });
    QCOMPARE(session.open_file(path), nullptr);
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join('\n')));
    QVERIFY(answers.all_answered());
    const QString said = answers.text(0);
    // The message names the file in quotes, then the line and column of the problem.
    QVERIFY2(said.startsWith(QStringLiteral("无法打开“") + to_qstring(path.string()) + QStringLiteral("”：第 3 行第 ")),
        qPrintable(said));
    // The column is given, and the whole message is on one line.
    QVERIFY2(said.contains(QStringLiteral("列")) && !said.contains('\n'), qPrintable(said));
    QVERIFY(session.windows().empty());
}

void PlannerFilesTest::closing_with_unsaved_changes_asks_first()
{
    PlannerSession session(places());
    const fs::path path = saved_plan("plan.kplan");
    const std::string before = file_text(path);
    PlannerWindow* window = session.open_file(path);
    QVERIFY(window != nullptr);
    PlannerFiles& files = PlannerSession::files_of(*window);

    // Unchanged: it closes without a question.
    {
        Answers none({});
        // A window opened from networks and never edited closes without any box.
        PlannerWindow* other = session.open_roots(std::vector<cidr::AnyBlock> { block("192.168.0.0/24") });
        QVERIFY(other->close());
        QVERIFY(none.unexpected().isEmpty());
    }

    QVERIFY(window->apply(plan::Divide { block("10.0.0.0/16") }));
    // Writes the recovery copy at once instead of after a delay, and waits for the writer to
    // finish, so the file can be checked.
    files.write_recovery_now();
    session.recovery_writer().wait();
    const fs::path copy = recovery_folder() / files.recovery_name();
    QVERIFY(fs::exists(copy));
    {
        Answers cancel({ { "close_question", QStringLiteral("取消") } });
        // Cancel refuses the close: close() returns false and the window stays shown.
        QVERIFY(!window->close());
        QVERIFY(cancel.all_answered());
        QVERIFY2(cancel.text(0).contains(QStringLiteral("“plan.kplan”有未保存的修改")), qPrintable(cancel.text(0)));
        QVERIFY(window->isVisible());
    }
    {
        Answers dont_save({ { "close_question", QStringLiteral("不保存") } });
        // A QPointer becomes null when the window is deleted, which the wait below watches for.
        QPointer<PlannerWindow> closing(window);
        QVERIFY(window->close());
        QVERIFY(dont_save.all_answered());
        QVERIFY(QTest::qWaitFor([&closing] { return closing.isNull(); }));
    }
    // Waits for the writer again, so that removing the copy is finished before the check.
    session.recovery_writer().wait();
    QVERIFY2(!fs::exists(copy), "a clean close removes the recovery copy");
    // 不保存 leaves the file as it was before the edit.
    QCOMPARE(file_text(path), before);

    // 保存 saves, then closes.
    window = session.open_file(path);
    QVERIFY(window->apply(plan::SetName { block("10.0.0.0/16"), "改过" }));
    const std::string edited = plan::plan_text(window->document().plan());
    Answers save({ { "close_question", QStringLiteral("保存") } });
    QVERIFY(window->close());
    QVERIFY(save.all_answered());
    QCOMPARE(file_text(path), edited);
}

void PlannerFilesTest::a_file_changed_on_disk_since_it_was_read_asks_before_saving()
{
    PlannerSession session(places());
    const fs::path path = saved_plan("plan.kplan");
    PlannerWindow* window = session.open_file(path);
    QVERIFY(window != nullptr);
    PlannerFiles& files = PlannerSession::files_of(*window);
    QVERIFY(window->apply(plan::Divide { block("10.0.0.0/16") }));

    // The same bytes written again by another program: no question.
    write_text(path, file_text(path));
    {
        Answers none({});
        QVERIFY(files.save());
        QVERIFY2(none.unexpected().isEmpty(), qPrintable(none.unexpected().join('\n')));
    }

    QVERIFY(window->apply(plan::Divide { block("10.0.0.0/17") }));
    // Different bytes on disk, so the next save asks first.
    const std::string theirs = "{\"kestrin_plan\": 1, \"roots\": []}\n";
    write_text(path, theirs);
    {
        Answers cancel({ { "changed_on_disk", QStringLiteral("取消") } });
        // Cancel refuses the save: the other program's bytes stay and the window is still marked
        // unsaved.
        QVERIFY(!files.save());
        QVERIFY(cancel.all_answered());
        QVERIFY2(cancel.text(0).contains(QStringLiteral("“plan.kplan”在打开之后已被别的程序修改或删除")),
            qPrintable(cancel.text(0)));
        QCOMPARE(file_text(path), theirs);
        QVERIFY(window->isWindowModified());
    }
    {
        // 仍然保存 overwrites the other program's file with the window's plan.
        Answers overwrite({ { "changed_on_disk", QStringLiteral("仍然保存") } });
        QVERIFY(files.save());
        QVERIFY(overwrite.all_answered());
        QCOMPARE(file_text(path), plan::plan_text(window->document().plan()));
    }
    // A removed file asks too.
    QVERIFY(window->apply(plan::Divide { block("10.0.128.0/17") }));
    // A file deleted since it was read is asked about as well; cancel leaves no file.
    fs::remove(path);
    Answers removed({ { "changed_on_disk", QStringLiteral("取消") } });
    QVERIFY(!files.save());
    QVERIFY(removed.all_answered());
    QVERIFY(!fs::exists(path));
}

void PlannerFilesTest::a_read_only_folder_keeps_the_old_file_and_says_why()
{
    PlannerSession session(places());
    const fs::path folder = scratch() / "read-only";
    fs::create_directory(folder);
    const fs::path path = folder / "plan.kplan";
    write_text(path, file_text(saved_plan("source.kplan")));
    const std::string before = file_text(path);
    PlannerWindow* window = session.open_file(path);
    QVERIFY(window != nullptr);
    QVERIFY(window->apply(plan::Divide { block("10.0.0.0/16") }));
    // Mode 0555 lets the folder be read and entered but not written, so no new file can be made in
    // it; the old file itself is untouched.
    fs::permissions(folder, fs::perms(0555));

    bool saved = true;
    Answers failed({ { "save_failed", QStringLiteral("OK") } });
    {
        // For root, lowers the capabilities that would pass over the folder's mode, only for this
        // block.
        const PermissionsHeld held;
        if (held.failed()) {
            // The folder is made writable again before the skip, so cleanup() can delete what is
            // inside it.
            fs::permissions(folder, fs::perms(0755));
            QSKIP("root could not give up its capabilities that pass over file permissions");
        }
        saved = PlannerSession::files_of(*window).save();
    }
    // Restored before any check, as a failing check returns at once and would leave the folder
    // read-only.
    fs::permissions(folder, fs::perms(0755));
    QVERIFY(!saved);
    QVERIFY(failed.all_answered());
    // The box adds a second line saying the old file is unchanged; the status bar shows only the
    // first.
    QCOMPARE(failed.text(0),
        QStringLiteral("无法保存“") + to_qstring(path.string()) + QStringLiteral("”：没有权限\n原来的文件没有改动。"));
    QCOMPARE(
        window->status_text(), QStringLiteral("无法保存“") + to_qstring(path.string()) + QStringLiteral("”：没有权限"));
    QCOMPARE(file_text(path), before);
    // The old file is the only entry in the folder, so the failed save left nothing behind.
    QCOMPARE(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    QVERIFY(window->isWindowModified());
}

void PlannerFilesTest::a_full_disk_keeps_the_old_file_and_says_why()
{
    PlannerSession session(places());
    fs::create_directory(scratch() / "plans");
    const fs::path path = saved_plan("plans/plan.kplan");
    const std::string before = file_text(path);
    PlannerWindow* window = session.open_file(path);
    QVERIFY(window != nullptr);
    // Dividing the /16 into /24s gives 2^8 = 256 rows, which the next check shows makes a text
    // longer than 4096 bytes.
    QVERIFY(window->apply(plan::DivideTo { block("10.0.0.0/16"), 24 }));
    QVERIFY(plan::plan_text(window->document().plan()).size() > 4096);

    // A limit on the size of the files this process writes fails write(2) past it as a full disk does;
    // the signal it would send instead is ignored, as the error is what is tested.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    // The old limit is kept so it can be restored right after the save.
    rlimit old_limit {};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit limit = old_limit;
    // Only the soft limit is lowered, to 4096 bytes, below the size of the plan's text, so the
    // save must fail partway.
    limit.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    Answers failed({ { "save_failed", QStringLiteral("OK") } });
    const bool saved = PlannerSession::files_of(*window).save();
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    QVERIFY(!saved);
    QVERIFY(failed.all_answered());
    // The message for EFBIG, the error write(2) gives past the limit.
    QVERIFY2(failed.text(0).contains(QStringLiteral("文件超出了允许的大小")), qPrintable(failed.text(0)));
    QCOMPARE(file_text(path), before);
    // Only the old file is left in its folder.
    QCOMPARE(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
    QVERIFY(window->isWindowModified());
}

void PlannerFilesTest::a_planner_killed_after_an_edit_offers_it_back_at_the_next_start()
{
    const fs::path path = saved_plan("plan.kplan");
    const std::string on_disk = file_text(path);
    QProcess child;
    // The child's state and data homes point into the scratch folder, so its recovery copy is
    // written where recovery_folder() looks; offscreen needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), to_qstring(places().state_home.string()));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), to_qstring(places().data_home.string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // KESTRIN_PLANNER_CHILD is the program that opens the file, divides its first row and prints
    // "edited" with the undo count.
    child.start(QStringLiteral(KESTRIN_PLANNER_CHILD), { to_qstring(path.string()) });
    QVERIFY(child.waitForStarted());
    // Waits up to 30 s for the child's line.
    QVERIFY(QTest::qWaitFor([&child] { return child.canReadLine(); }, 30'000));
    // One edit, so an undo count of 1.
    QCOMPARE(child.readLine(), QByteArray("edited 1\n"));

    // The copy is written within the delay of the edit; then the planner dies as a crash kills it.
    const fs::path copy = recovery_folder() / planner::recovery_name(path);
    // Waits up to 10 s for the copy, which the child writes after the edit's delay.
    QVERIFY(QTest::qWaitFor([&copy] { return fs::exists(copy); }, 10'000));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The plan expected back: the file as on disk, with its root divided once, as the child's key
    // did.
    plan::Plan expected = std::get<plan::Plan>(plan::read_plan_text(on_disk));
    QVERIFY(std::holds_alternative<plan::Change>(plan::apply(expected, plan::Divide { block("10.0.0.0/16") })));

    PlannerSession session(places());
    Answers restore({ { "recovery_offer", QStringLiteral("恢复") } });
    // The only copy is of a planner that is gone, so it is offered, and 恢复 opens it.
    session.offer_recovery();
    QVERIFY2(restore.unexpected().isEmpty(), qPrintable(restore.unexpected().join('\n')));
    QVERIFY(restore.all_answered());
    // The offer names the file and the day the copy was written.
    QVERIFY2(
        restore.text(0).contains(QStringLiteral("文件：") + to_qstring(path.string())), qPrintable(restore.text(0)));
    QVERIFY2(restore.text(0).contains(
                 QStringLiteral("时间：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))),
        qPrintable(restore.text(0)));
    QCOMPARE(session.windows().size(), 1u);
    PlannerWindow& window = *session.windows().front();
    QVERIFY(window.document().plan() == expected);
    QCOMPARE(window.windowTitle(), QStringLiteral("plan.kplan[*] — 子网规划"));
    // A restored plan is unsaved; its file keeps the old bytes until it is saved.
    QVERIFY(window.isWindowModified());
    QCOMPARE(PlannerSession::files_of(window).file(), std::optional<fs::path>(path));
    QCOMPARE(file_text(path), on_disk);
    // The copy is this planner's now, and a second start offers nothing.
    QCOMPARE(planner::read_recovery_text(file_text(copy))->writer, session.process());
    {
        PlannerSession second(places());
        Answers none({});
        second.offer_recovery();
        QVERIFY(none.unexpected().isEmpty());
    }
    // Saved, it is the file.
    QVERIFY(PlannerSession::files_of(window).save());
    QCOMPARE(file_text(path), plan::plan_text(expected));
    session.recovery_writer().wait();
    QVERIFY(!fs::exists(copy));
}

void PlannerFilesTest::each_copy_left_behind_is_restored_discarded_or_kept_as_answered()
{
    // Three copies of planners that are gone, the newest first in the questions.
    const planner::ProcessMark gone { "another-boot", 1, 1 };
    plan::Plan plan;
    (void)plan::apply(plan, plan::AddRoot { block("2001:db8::/48") });
    // Each copy holds the same one-root plan and the same gone process, and differs only in its
    // time.
    const auto copy = [&](std::int64_t time) {
        return planner::RecoveryCopy { std::nullopt, std::nullopt, time, gone, plan::plan_text(plan) };
    };
    // Times of 3e9, 2e9 and 1e9 seconds since the epoch; nullopt from write_recovery means the
    // copy was written.
    QCOMPARE(planner::write_recovery(recovery_folder(), "newest.recovery", copy(3'000'000'000)), std::nullopt);
    QCOMPARE(planner::write_recovery(recovery_folder(), "middle.recovery", copy(2'000'000'000)), std::nullopt);
    QCOMPARE(planner::write_recovery(recovery_folder(), "oldest.recovery", copy(1'000'000'000)), std::nullopt);

    PlannerSession session(places());
    // Answered newest first: the newest is discarded, the middle kept for later, the oldest
    // restored.
    Answers answers({ { "recovery_offer", QStringLiteral("丢弃") }, { "recovery_offer", QStringLiteral("以后再说") },
        { "recovery_offer", QStringLiteral("恢复") } });
    session.offer_recovery();
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join('\n')));
    QVERIFY2(answers.all_answered(), qPrintable(answers.texts().join('\n')));
    QVERIFY(answers.text(0).contains(QStringLiteral("未保存的规划")));
    // The copy's time is in seconds, as the offer shows it as the date and time of 3'000'000'000
    // seconds since the epoch.
    QVERIFY(answers.text(0).contains(
        QDateTime::fromSecsSinceEpoch(3'000'000'000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    // Discarded and restored copies are gone; the one answered 以后再说 stays for the next start.
    QVERIFY(!fs::exists(recovery_folder() / "newest.recovery"));
    QVERIFY(fs::exists(recovery_folder() / "middle.recovery"));
    QVERIFY(!fs::exists(recovery_folder() / "oldest.recovery"));
    QCOMPARE(session.windows().size(), 1u);
    PlannerWindow& window = *session.windows().front();
    QVERIFY(window.document().plan() == plan);
    QCOMPARE(window.windowTitle(), QStringLiteral("未命名[*] — 子网规划"));
    QVERIFY(window.isWindowModified());
    session.recovery_writer().wait();
    // The restored plan has a recovery copy of its own, under its window's name.
    QVERIFY(fs::exists(recovery_folder() / PlannerSession::files_of(window).recovery_name()));
}

void PlannerFilesTest::exports_and_imports()
{
    PlannerSession session(places());
    const fs::path path = saved_plan("plan.kplan");
    PlannerWindow* window = session.open_file(path);
    QVERIFY(window != nullptr);
    PlannerFiles& files = PlannerSession::files_of(*window);
    const plan::Plan& plan = window->document().plan();
    // The export as write_export gives it, gathered into a string by a sink that always accepts
    // the bytes, to compare with the file written.
    const auto exported = [&plan](planner::ExportFormat format) {
        std::string text;
        planner::write_export(plan, format, [&text](std::string_view bytes) {
            text += bytes;
            return true;
        });
        return text;
    };
    // Two boxes in order: the failed export, then the refused import.
    Answers answers({ { "export_failed", QStringLiteral("OK") }, { "refusal", QStringLiteral("OK") } });
    QVERIFY(files.export_to(scratch() / "plan.csv", planner::ExportFormat::csv));
    const std::string csv = file_text(scratch() / "plan.csv");
    // The CSV file starts with the three bytes of the UTF-8 byte order mark.
    QCOMPARE(csv.substr(0, 3), std::string("\xEF\xBB\xBF"));
    QCOMPARE(csv, exported(planner::ExportFormat::csv));
    QVERIFY(files.export_to(scratch() / "plan.jsonl", planner::ExportFormat::json_lines));
    QCOMPARE(file_text(scratch() / "plan.jsonl"), exported(planner::ExportFormat::json_lines));
    QVERIFY(files.export_to(scratch() / "plan.txt", planner::ExportFormat::text));
    QCOMPARE(file_text(scratch() / "plan.txt"), exported(planner::ExportFormat::text));
    // Exporting into a folder that does not exist fails and says so in the first box.
    QVERIFY(!files.export_to(scratch() / "missing" / "plan.csv", planner::ExportFormat::csv));
    QVERIFY(answers.text(0).contains(QStringLiteral("没有这个文件或文件夹")));

    // A block list comes in as a new plan that no file holds yet: this window has a file, so a new one.
    write_text(scratch() / "blocks.txt", "10.1.0.0/24 办公\n10.1.1.0/24 生产\n");
    PlannerWindow* imported = session.import_file(scratch() / "blocks.txt", window);
    QVERIFY(imported != nullptr && imported != window);
    QVERIFY(imported->isWindowModified());
    QCOMPARE(imported->windowTitle(), QStringLiteral("未命名[*] — 子网规划"));
    QCOMPARE(imported->document().plan().root_count(), 1u);
    QVERIFY(imported->document().plan().find(block("10.1.0.0/23")).has_value());
    // Something that is no plan of any kind says so and opens nothing.
    write_text(scratch() / "nonsense.txt", "这不是地址\n");
    QCOMPARE(session.import_file(scratch() / "nonsense.txt"), nullptr);
    QVERIFY(answers.all_answered());
    QVERIFY2(answers.text(1).startsWith(QStringLiteral("无法导入“")), qPrintable(answers.text(1)));
    // The file's window and the imported one; the refused import opened none.
    QCOMPARE(session.windows().size(), 2u);
}

void PlannerFilesTest::the_command_line_opens_files_networks_or_an_empty_plan()
{
    // The XDG variables point at the scratch folder, as for the child process, because
    // open_planner is given no places.
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(places().state_home.string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(places().data_home.string()));
    Answers answers({ { "refusal", QStringLiteral("OK") } });
    {
        // No files and no networks open one empty window.
        auto session = open_planner({}, {});
        QVERIFY(session != nullptr);
        QCOMPARE(session->windows().size(), 1u);
        QCOMPARE(session->windows().front()->document().plan().root_count(), 0u);
    }
    {
        const std::vector<cidr::AnyBlock> networks { block("10.0.0.0/8"), block("2001:db8::/32") };
        // Two networks become two roots of one unmodified window.
        auto session = open_planner({}, networks);
        QVERIFY(session != nullptr);
        QCOMPARE(session->windows().size(), 1u);
        QCOMPARE(session->windows().front()->document().plan().root_count(), 2u);
        QVERIFY(!session->windows().front()->isWindowModified());
    }
    {
        const fs::path path = saved_plan("plan.kplan");
        const std::vector<std::string> files { path.string() };
        auto session = open_planner(files, {});
        QVERIFY(session != nullptr);
        QCOMPARE(PlannerSession::files_of(*session->windows().front()).file(), std::optional<fs::path>(path));
    }
    // A missing file opens no session and says so in the refusal box.
    const std::vector<std::string> missing { (scratch() / "missing.kplan").string() };
    QVERIFY(open_planner(missing, {}) == nullptr);
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join('\n')));
    QVERIFY(answers.all_answered());
    QVERIFY(answers.text(0).contains(QStringLiteral("没有这个文件或文件夹")));
}

void PlannerFilesTest::the_calculator_opens_the_planner_on_its_block()
{
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(places().state_home.string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(places().data_home.string()));
    testing::Window calculator;
    QVERIFY(testing::activate(calculator));
    // The calculator has no planner session until the planner is first asked for.
    QCOMPARE(calculator.binding.planners(), nullptr);
    // The block expected is the subnet of the list's current row.
    const SubnetList list = subnet_list_of(calculator.model);
    const cidr::AnyBlock expected = list.subnet(list.current_row());

    // Ctrl+P makes the session and opens one window with that block as its only root.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    PlannerSession* planners = calculator.binding.planners();
    QVERIFY(planners != nullptr);
    QCOMPARE(planners->windows().size(), 1u);
    const plan::Plan& plan = planners->windows().front()->document().plan();
    QCOMPARE(plan.root_count(), 1u);
    QVERIFY(plan.block(plan.root(0)) == expected);

    // The output labels' menu opens another.
    QMenu* menu = testing::open_context_menu(calculator.binding.widget(ControlId::lbl_the_subnet));
    QVERIFY(menu != nullptr);
    QAction* entry = menu->findChild<QAction*>(QStringLiteral("planner"));
    QVERIFY(entry != nullptr);
    QVERIFY(entry->text().startsWith(QStringLiteral("子网规划…")));
    // The entry opens a second window; the menu is closed by hand as it was opened by the test.
    entry->trigger();
    menu->close();
    QCOMPARE(planners->windows().size(), 2u);

    // The calculator's close asks a planner with unsaved changes; one kept open keeps the calculator too.
    PlannerWindow* edited = planners->windows().back();
    QVERIFY(edited->apply(plan::Divide { expected }));
    {
        Answers cancel({ { "close_question", QStringLiteral("取消") } });
        // Cancel in the planner's question keeps the planner open, and the calculator with it.
        QVERIFY(!calculator.binding.window().close());
        QVERIFY(cancel.all_answered());
        QVERIFY(calculator.binding.window().isVisible());
        QVERIFY(edited->isVisible());
    }
    Answers dont_save({ { "close_question", QStringLiteral("不保存") } });
    QVERIFY(calculator.binding.window().close());
    QVERIFY(dont_save.all_answered());
    // After 不保存 the planner closes; its window is either gone from the session or hidden.
    QVERIFY(planners->windows().empty() || !planners->windows().front()->isVisible());
}

// QTEST_MAIN makes the QApplication and runs each test slot between init() and cleanup().
QTEST_MAIN(PlannerFilesTest)
#include "planner_files_test.moc"

// The window in a Wayland session (run by run_in_weston.sh inside a headless weston): on the platform the
// program picks there, or on native Wayland where QT_QPA_PLATFORM says so. A maximise request must leave
// the program running at its fixed size, the subnet list opens beside it, the planner opens and answers a
// click on its divisions, and screenshots of the session are kept in the build tree.
#include "app/display_session.h"
#include "app/divisions_area.h"
#include "app/subnet_list_window.h"
#include "tests/qt/shown_planner.h"
#include "tests/qt/shown_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QWindow>
#include <QtTest>

using namespace kestrin;
using kestrin::testing::Window;

namespace {

// Waits until the window is shown again at its own size and no longer maximised, painting meanwhile so that
// any commit of a wrong size reaches the compositor.
bool back_at_fixed_size(QWidget& window)
{
    const auto settled = [&window] {
        window.update();
        return window.isVisible() && window.windowHandle() != nullptr && window.windowHandle()->isExposed()
            && !(window.windowState() & Qt::WindowMaximized)
            && !(window.windowHandle()->windowStates() & Qt::WindowMaximized) && window.size() == QSize(521, 413);
    };
    return QTest::qWaitFor(settled, 5000);
}

// Takes a screenshot of the whole session with weston-screenshooter and saves it where KESTRIN_SCREENSHOT
// says, with `suffix` before its extension. Returns the reason when it cannot.
QString save_screenshot(const QString& suffix)
{
    const QString shooter = QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter"));
    if (shooter.isEmpty())
        return QStringLiteral("weston-screenshooter is not installed");
    // The screenshooter writes wayland-screenshot-<time>.png into its working directory.
    QTemporaryDir directory;
    QProcess process;
    process.setWorkingDirectory(directory.path());
    process.start(shooter, {});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QStringLiteral("weston-screenshooter failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    const QFileInfoList shots = QDir(directory.path()).entryInfoList({ QStringLiteral("*.png") }, QDir::Files);
    if (shots.size() != 1 || QImage(shots.first().absoluteFilePath()).size() != QSize(1024, 768))
        return QStringLiteral("no screenshot of the session's 1024 x 768");
    const QString saved = qEnvironmentVariable("KESTRIN_SCREENSHOT");
    if (saved.isEmpty())
        return {};
    const QFileInfo target(saved);
    const QString path = target.dir().filePath(target.completeBaseName() + suffix + QStringLiteral(".png"));
    QFile::remove(path);
    return QFile::copy(shots.first().absoluteFilePath(), path) ? QString() : QStringLiteral("cannot write ") + path;
}

}

class WindowWaylandTest : public QObject {
    Q_OBJECT

private slots:
    void runs_on_the_platform_the_session_calls_for();
    void screenshot_of_the_session();
    void survives_maximise_requests_at_its_fixed_size();
    void subnet_list_opens_beside_the_window();
    void planner_opens_and_joins_by_a_click();
};

void WindowWaylandTest::runs_on_the_platform_the_session_calls_for()
{
    const QString expected = qEnvironmentVariable("KESTRIN_EXPECTED_PLATFORM");
    QVERIFY2(!expected.isEmpty(), "KESTRIN_EXPECTED_PLATFORM names the platform the test expects");
    QCOMPARE(QGuiApplication::platformName(), expected);
}

void WindowWaylandTest::survives_maximise_requests_at_its_fixed_size()
{
    Window window;
    QWidget& widget = window.binding.window();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCOMPARE(widget.devicePixelRatio(), 1.0);
    QCOMPARE(widget.size(), QSize(521, 413));

    // What the title bar's maximise button does (Qt's own on native Wayland): ask the compositor through the
    // window. Twice, so that the window that came back is guarded as well.
    for (int round = 0; round < 2; ++round) {
        widget.windowHandle()->showMaximized();
        QVERIFY2(back_at_fixed_size(widget), qPrintable(QStringLiteral("round %1").arg(round)));
        QTest::qWait(300);
        QVERIFY(back_at_fixed_size(widget));
    }

    if (!QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter")).isEmpty()) {
        const QString failure = save_screenshot(QStringLiteral("-after-maximise"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The window still works: a click on the scroll bar's right arrow reaches the model. (No key: Qt 6.4's
    // Wayland input context crashes on a synthetic key where the session has no keyboard.)
    window.scroll_bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(window.model.scroll_value(), 17);
    QCOMPARE(window.text(ControlId::lbl_bonus2), QStringLiteral("255.255.128.0"));
}

void WindowWaylandTest::screenshot_of_the_session()
{
    if (QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter")).isEmpty())
        QSKIP("weston-screenshooter is not installed");
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.binding.window()));
    QTest::qWait(500);
    const QString failure = save_screenshot({});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Gone from the screen, closing animation and all, before the next test's screenshot.
    window.binding.window().hide();
    QTest::qWait(1000);
}

// Its own window, drawn by the compositor like the main one, in the main window's font and at its size.
void WindowWaylandTest::subnet_list_opens_beside_the_window()
{
    // The window of the test before has gone, closing animation and all, before this one's screenshot.
    QTest::qWait(1000);
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.binding.window()));
    window.model.move_scroll_bar(12);
    window.binding.open_subnet_list();
    SubnetListWindow* list = window.binding.subnet_list();
    QVERIFY(list != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QVERIFY(list->windowHandle() != nullptr);
    QCOMPARE(list->windowHandle()->transientParent(), window.binding.window().windowHandle());
    QCOMPARE(list->font(), window.binding.window().font());
    QCOMPARE(list->table().model()->rowCount(), 16);
    QCOMPARE(list->table().horizontalScrollBar()->maximum(), 0);
    QVERIFY(list->width() >= list->table().horizontalHeader()->length());

    if (!QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter")).isEmpty()) {
        QTest::qWait(500);
        const QString failure = save_screenshot(QStringLiteral("-subnet-list"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    list->close();
    window.binding.window().hide();
    QTest::qWait(1000);
}

// The planner as a window of the session: shown on an office's plan, and a click on the bar of
// 10.0.15.128/25 (two free halves) joins it at once.
void WindowWaylandTest::planner_opens_and_joins_by_a_click()
{
    QTest::qWait(1000);
    const auto window = testing::show_planner(testing::office_plan());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    PlanTableView& rows = window->rows();
    const int before = rows.model()->rowCount();
    DivisionsArea& divisions = rows.divisions();
    const auto bar = std::find_if(divisions.in_sight().divisions.begin(), divisions.in_sight().divisions.end(),
        [](const planner::Division& division) {
            return division.block == testing::block("10.0.15.128/25")
                && division.action == planner::DivisionAction::join;
        });
    QVERIFY(bar != divisions.in_sight().divisions.end());
    QTest::mouseClick(&divisions, Qt::LeftButton, {}, divisions.division_rect(*bar).center());
    QCOMPARE(rows.model()->rowCount(), before - 1);
    QCOMPARE(
        testing::text_of(window->document().plan().block(*window->selected_node())), QStringLiteral("10.0.15.128/25"));

    if (!QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter")).isEmpty()) {
        QTest::qWait(500);
        const QString failure = save_screenshot(QStringLiteral("-planner"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    window->hide();
    QTest::qWait(1000);
}

int main(int argc, char* argv[])
{
    choose_platform(argc, argv);
    QApplication application(argc, argv);
    WindowWaylandTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_wayland_test.moc"

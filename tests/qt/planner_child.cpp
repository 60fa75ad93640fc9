// The planner as `kestrin --planner FILE` starts it (open_planner), which then divides its first row by key,
// as a user does, and says "edited" and the count of edits on standard output. The recovery test kills it
// there, as a crash or a power loss would, and starts the planner again.
#include "app/plan_table_view.h"
#include "app/planner_session.h"
#include "app/planner_window.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const std::vector<std::string> operands(argv + 1, argv + argc); // plan files
    auto session = kestrin::open_planner(operands, {});
    if (!session)
        return 1;
    QTimer::singleShot(0, [&session] {
        kestrin::PlannerWindow* window = session->windows().front();
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window))
            QCoreApplication::exit(2);
        QTest::keyClick(&window->rows(), Qt::Key_D);
        std::printf("edited %zu\n", window->document().undo_count());
        std::fflush(stdout);
    });
    return QApplication::exec();
}

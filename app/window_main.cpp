// kestrin-window: the window program, which the program kestrin execs when the window is asked for
// (program/window_launch.h), with the same arguments: the Qt application, the model and its binding, and the
// event loop. Everything Qt that kestrin runs starts here.
#include "app/display_session.h"
#include "app/planner_session.h"
#include "app/window_binding.h"
#include "cidr/address_forms.h"
#include "cli/request.h"
#include "identity/identity.h"
#include "window/whole_address.h"
#include "window/window_model.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <span>

int main(int argc, char* argv[])
{
    using namespace kestrin;
    // The arguments were checked by kestrin before it started this program; read again, they say which
    // window to open, and the address or the plans to start on.
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    const cli::Request request = cli::read_request(arguments.empty() ? arguments : arguments.subspan(1));
    const auto* window = std::get_if<cli::request::Window>(&request);
    const auto* planner = std::get_if<cli::request::Planner>(&request);
    if (window == nullptr && planner == nullptr) {
        std::fputs("kestrin-window: 只打开窗口；命令行的其他用法请用 kestrin\n", stderr);
        return 2;
    }
    choose_platform(argc, argv);
    QApplication application(argc, argv);
    // The planner's windows belong to its own launcher, so that a desktop groups them under 子网规划.
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(identity::app_id) + (planner != nullptr ? QStringLiteral(".planner") : QString()));
    // The window speaks Chinese whatever the desktop's language, and so do Qt's own menus in it.
    QTranslator qt_texts;
    if (qt_texts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_texts);

    if (planner != nullptr) {
        const auto session = open_planner(planner->files, planner->networks);
        if (!session)
            return 1;
        return QApplication::exec();
    }

    WindowModel model;
    WindowBinding binding(model);
    model.start();
    if (window->start_address) {
        if (const auto address = read_whole_address(*window->start_address))
            enter_start_address(model, *address);
    }
    binding.show();
    return QApplication::exec();
}

// kestrin: the window and its event loop, or what the command line asks for instead (command_line.h).
// Qt reads its usual options.
#include "app/command_line.h"
#include "app/display_session.h"
#include "app/window_binding.h"
#include "window/identity.h"
#include "window/window_model.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    const kestrin::CommandLine command_line = kestrin::read_command_line(argc, argv);
    if (const auto status = kestrin::run_without_window(command_line))
        return *status;

    kestrin::choose_platform(argc, argv);
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kestrin::identity::app_id));
    // The window speaks Chinese whatever the desktop's language, and so do Qt's own menus in it.
    QTranslator qt_texts;
    if (qt_texts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_texts);

    kestrin::WindowModel model;
    kestrin::WindowBinding binding(model);
    model.start();
    kestrin::enter_start_address(model, command_line);
    binding.show();
    return QApplication::exec();
}

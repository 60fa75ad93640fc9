// The window module's entry point (window_module.h): the Qt application, the model and its binding, and
// the event loop. Everything Qt that the program runs starts here.
#include "app/display_session.h"
#include "app/window_binding.h"
#include "app/window_module.h"
#include "window/identity.h"
#include "window/whole_address.h"
#include "window/window_model.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

extern "C" __attribute__((visibility("default"))) int kestrin_window_main(
    int* argc, char** argv, const char* start_address)
{
    using namespace kestrin;
    static_assert(std::is_same_v<decltype(kestrin_window_main), WindowMain>);
    choose_platform(*argc, argv);
    QApplication application(*argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromUtf8(identity::app_id));
    // The window speaks Chinese whatever the desktop's language, and so do Qt's own menus in it.
    QTranslator qt_texts;
    if (qt_texts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_texts);

    WindowModel model;
    WindowBinding binding(model);
    model.start();
    if (start_address != nullptr) {
        if (const auto address = read_whole_address(start_address))
            enter_start_address(model, *address);
    }
    binding.show();
    return QApplication::exec();
}

// kestrin: the window and its event loop. Takes no options of its own; Qt reads its usual ones.
#include "app/display_session.h"
#include "app/window_binding.h"
#include "window/window_model.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    kestrin::choose_platform(argc, argv);
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.kestrin"));
    // The window speaks Chinese whatever the desktop's language, and so do Qt's own menus in it.
    QTranslator qt_texts;
    if (qt_texts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_texts);

    kestrin::WindowModel model;
    kestrin::WindowBinding binding(model);
    model.start();
    binding.show();
    return QApplication::exec();
}

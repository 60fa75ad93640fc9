// The baseline of the start-up benchmark: the least a Qt Widgets program can show, a window holding one
// label. The label is partly Chinese, as kestrin's texts are, so that both programs pay for loading a CJK
// font and the ratio shows what kestrin itself adds. The benchmark compiles this file itself; it is not
// part of the CMake build.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("bare window");
    QLabel label("Kestrin 子网掩码计算器", &window);
    label.move(20, 20);
    window.resize(240, 60);
    window.show();
    return application.exec();
}

// The least a Qt Widgets program does before its first paint: one window
// that draws one label. bench/measure.sh compares every program with it.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Bare window"));
    label.resize(320, 200);
    label.show();
    return application.exec();
}

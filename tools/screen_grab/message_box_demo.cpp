// message_box_demo TEXT TITLE STYLE: shows one message box through the
// platform layer, as the programs do, and prints the id of the button chosen.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/message_box.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::installQtPlatform();
    const char* text = argc > 1 ? argv[1] : "Black Rate Over 34% or (50%)";
    const char* title = argc > 2 ? argv[2] : "Quorvel";
    unsigned style = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 48u;
    std::printf("%d\n", platform::messageBox(text, title, style));
    return 0;
}

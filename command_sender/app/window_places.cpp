/*
 * Converts twips to pixels through platform::pixelsFromTwips to size and place widgets. It centres
 * a window on its screen or pushes it past the screen's lower right corner. It also converts texts
 * between UTF-8 std::string and QString.
 */
#include "command_sender/app/window_places.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

#include "platform/twips.h"

namespace command_sender::app {
namespace {

// Uses the widget's screen, else the primary one, else a fixed 1024 by 768 area.
QRect screenArea(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

void setSizeInTwips(QWidget& window, int widthTwips, int heightTwips)
{
    window.setFixedSize(platform::pixelsFromTwips(widthTwips), platform::pixelsFromTwips(heightTwips));
}

void placeInTwips(QWidget& widget, int leftTwips, int topTwips, int widthTwips, int heightTwips)
{
    widget.setGeometry(platform::pixelsFromTwips(leftTwips), platform::pixelsFromTwips(topTwips),
                       platform::pixelsFromTwips(widthTwips), platform::pixelsFromTwips(heightTwips));
}

void centreOnScreen(QWidget& window)
{
    const QRect area = screenArea(window);
    // Takes the larger of frame and client size in each direction; for example, a window 800 wide
    // on a 1920 screen at x 0 gets left 560.
    const QSize size = window.frameGeometry().size().expandedTo(window.size());
    window.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void moveOffScreen(QWidget& window)
{
    const QRect area = screenArea(window);
    const int margin = platform::pixelsFromTwips(100);
    window.move(area.x() + area.width() + margin, area.y() + area.height() + margin);
}

QString qtText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string stdText(const QString& text)
{
    return text.toStdString();
}

} // namespace command_sender::app

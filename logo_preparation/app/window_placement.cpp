/*
 * Computes screen-centred window positions in twips from the size of the primary screen and moves
 * windows there. It also runs dialogs modally, either with exec or through a replaceable hook held
 * in file-wide state.
 */
#include "logo_preparation/app/window_placement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include "platform/twips.h"

namespace logo_preparation {
namespace {

// While this is set, runModal never blocks and never calls exec.
ModalHook g_modalHook = nullptr; // tests only

QSize screenPixels()
{
    auto* screen = QGuiApplication::primaryScreen();
    // With no primary screen, the size falls back to 640 by 480 pixels.
    return screen ? screen->geometry().size() : QSize(640, 480);
}

} // namespace

int screenWidthTwips() { return platform::twipsFromPixels(screenPixels().width()); }
int screenHeightTwips() { return platform::twipsFromPixels(screenPixels().height()); }

int centredTopTwips(int height)
{
    int screen = screenHeightTwips();
    // On a 9000-twip-high screen, a 2400-twip window gets its top at 3300.
    return height <= screen ? (screen - height) / 2 : 150;
}

void centerForm(QWidget& window)
{
    int width = platform::twipsFromPixels(window.width());
    int height = platform::twipsFromPixels(window.height());
    // The size is turned into twips and the position back into pixels, so the result follows the
    // rounding of both conversions.
    window.move(platform::pixelsFromTwips((screenWidthTwips() - width) / 2),
                platform::pixelsFromTwips(centredTopTwips(height)));
}

void runModal(QDialog& dialog)
{
    dialog.setModal(true);
    if (g_modalHook) {
        // The dialog is shown first so the hook finds it visible, and it is hidden again once the
        // hook returns.
        dialog.show();
        g_modalHook(dialog);
        dialog.hide();
        return;
    }
    dialog.exec();
}

ModalHook setModalHook(ModalHook hook)
{
    auto previous = g_modalHook;
    g_modalHook = hook;
    return previous;
}

} // namespace logo_preparation

#pragma once
// What the main window's first frame needs that takes longer than building
// its controls: the font configuration, the lookups of the entry boxes' font
// (a name the font system does not have and resolves through substitutes),
// the looks of the style and help buttons (drawn with faces of their own)
// and the window's background (a window-sized picture). FirstFramePreparation
// does that on helper threads: one reads the font configuration while the
// application starts and, once the application exists, resolves the fonts
// and draws the pictures; another draws the background. The window is built
// meanwhile and takes the looks before it is shown.
//
// The font configuration is read once per process, whichever thread comes
// first. Qt's font database is shared between threads behind its own lock,
// and each thread keeps its own cache of loaded faces: the helper leaves the
// database and its lists of fallback faces ready, and the window thread
// loads the faces it draws with itself, which is quick once those are done.
// The helpers draw only into images of their own.
#include <QFont>
#include <QImage>
#include <QSize>
#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace composer {

// The font of the entry boxes Text2 to Text4, as designed.
QFont entryBoxFont();

// The looks the first frame shows that take long to draw: the pictures
// with a font of their own, and the window's background, whose size in
// memory alone takes time to fill.
struct FirstFrameLooks {
    std::array<QImage, 3> styleButtonsOff; // ImageB, ImageI, ImageU
    QImage helpButton;                     // Image7
    QImage windowBackground;               // in the format of an opaque pixmap
};

// The main window's inner size: 9690 x 7575 twips outside, frame and
// caption included.
constexpr QSize kMainWindowSize(640, 480);

// The help button's size in the main window.
QSize helpButtonSize();

// Resolves the fonts and draws the looks on the calling thread; a
// QGuiApplication must exist, and the thread must be the window thread.
FirstFrameLooks drawFirstFrameLooks();

// Where the main window takes its first frame's looks from.
using FirstFrameLooksSource = std::function<FirstFrameLooks()>;

class FirstFramePreparation {
public:
    // Starts the helper, which reads the font configuration at once.
    FirstFramePreparation();
    // Ends the helper, waiting for what it is doing.
    ~FirstFramePreparation();
    FirstFramePreparation(const FirstFramePreparation&) = delete;
    FirstFramePreparation& operator=(const FirstFramePreparation&) = delete;

    // Called on the window thread once the QGuiApplication exists (it lives
    // until finish() or take() has returned): starts a second helper that
    // draws the background, waits until the first has read the font
    // configuration, then lets it go on to the fonts and the pictures.
    void applicationReady();
    // The looks, once; the helper has ended when it returns. Empty looks
    // when the application never became ready.
    FirstFrameLooks take();
    // Ends the helper without the looks; call it before the application
    // ends.
    void finish();

private:
    void drawWithFonts();
    // Waits for both helpers. A font helper that has not begun to draw skips
    // its drawing when the application never became ready, or in any case
    // when evenIfReady.
    void endHelpers(bool evenIfReady);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_configurationRead = false; // under m_mutex
    bool m_applicationReady = false; // under m_mutex
    bool m_finishing = false;        // under m_mutex
    FirstFrameLooks m_looks;         // written by the helpers, read after they are joined
    std::thread m_backgroundHelper;
    std::thread m_fontHelper;        // last: starts once the members above exist
};

} // namespace composer

#include "composer/app/first_frame.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <fontconfig/fontconfig.h>
#include <locale.h>

#include "composer/app/artwork.h"
#include "platform/twips.h"

namespace composer {
namespace {

// Only for what the lookups leave in the shared database: the faces of
// Latin text in the window's own font and in the entry font (a widget's
// font is its own over the application's), each with its list of fallback
// faces.
void resolveWindowFonts()
{
    const QString latin = QStringLiteral("Aa");
    const QFont windowFont = QGuiApplication::font();
    (void)QFontMetrics(windowFont).horizontalAdvance(latin);
    (void)QFontMetrics(entryBoxFont().resolve(windowFont)).horizontalAdvance(latin);
}

void drawPictures(FirstFrameLooks& looks)
{
    looks.styleButtonsOff = {styleButtonImage(StyleLetter::Bold, false), styleButtonImage(StyleLetter::Italic, false),
                             styleButtonImage(StyleLetter::Underline, false)};
    looks.helpButton = helpButtonImage(helpButtonSize());
}

// The application sets the process's locale while this runs, and the
// configuration's numbers are read with the locale's decimal separator: the
// reading uses a locale of its own, so a number like 0.2 reads the same
// whatever the user's locale and however the two meet.
void readFontConfiguration()
{
    const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    if (plain == locale_t{})
        return; // Qt reads the configuration itself, after the locale is set.
    const locale_t previous = ::uselocale(plain);
    (void)FcInit();
    ::uselocale(previous);
    ::freelocale(plain);
}

} // namespace

QFont entryBoxFont()
{
    QFont font("Century Gothic");
    font.setPixelSize(12);
    return font;
}

QSize helpButtonSize()
{
    return {platform::pixelsFromTwips(705), platform::pixelsFromTwips(330)};
}

FirstFrameLooks drawFirstFrameLooks()
{
    FirstFrameLooks looks;
    resolveWindowFonts();
    drawPictures(looks);
    looks.windowBackground = mainWindowBackgroundImage(kMainWindowSize, opaquePixmapFormat());
    return looks;
}

FirstFramePreparation::FirstFramePreparation() : m_fontHelper([this] { drawWithFonts(); }) {}

FirstFramePreparation::~FirstFramePreparation()
{
    finish();
}

void FirstFramePreparation::drawWithFonts()
{
    // The configuration and the font list, read once for the process; Qt's
    // own reading finds them done. A failure here is Qt's to meet and report
    // when it reads them itself.
    readFontConfiguration();
    std::unique_lock lock(m_mutex);
    m_configurationRead = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_applicationReady || m_finishing; });
    if (m_finishing)
        return;
    lock.unlock();
    // First what the window thread asks for soonest.
    resolveWindowFonts();
    drawPictures(m_looks);
}

void FirstFramePreparation::applicationReady()
{
    const QImage::Format format = opaquePixmapFormat();
    m_backgroundHelper =
        std::thread([this, format] { m_looks.windowBackground = mainWindowBackgroundImage(kMainWindowSize, format); });
    std::unique_lock lock(m_mutex);
    // Qt would read the configuration a second time rather than wait.
    m_changed.wait(lock, [this] { return m_configurationRead; });
    m_applicationReady = true;
    lock.unlock();
    m_changed.notify_all();
}

FirstFrameLooks FirstFramePreparation::take()
{
    // Without an application the helper has nothing to draw with: it ends
    // instead of waiting for one.
    endHelpers(/*evenIfReady=*/false);
    return std::move(m_looks);
}

void FirstFramePreparation::finish()
{
    endHelpers(/*evenIfReady=*/true);
}

void FirstFramePreparation::endHelpers(bool evenIfReady)
{
    {
        std::lock_guard lock(m_mutex);
        if (evenIfReady || !m_applicationReady)
            m_finishing = true;
    }
    m_changed.notify_all();
    if (m_fontHelper.joinable())
        m_fontHelper.join();
    if (m_backgroundHelper.joinable())
        m_backgroundHelper.join();
}

} // namespace composer

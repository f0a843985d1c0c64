/*
 * Builds the About dialog and the splash window from the loaded texts, sizing and placing every
 * control in twips turned into pixels, then centring each window on the screen. The About dialog
 * stacks three lines of text above an OK button that accepts it. The splash window shows itself
 * from its constructor and has one label, which showProgressText refits and re-centres
 * horizontally for each new text.
 */
#include "logo_preparation/app/text_windows.h"

#include <QLabel>
#include <QPushButton>

#include "logo_preparation/app/window_placement.h"
#include "platform/twips.h"

namespace logo_preparation {
namespace {

using platform::pixelsFromTwips;

} // namespace

AboutWindow::AboutWindow(const MessageTexts& texts, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromStdString(texts.windowTitle()));
    setFixedSize(pixelsFromTwips(5400), pixelsFromTwips(2400));
    for (int i = 0; i < 3; ++i) {
        // Message numbers run 1 to 3 while the loop index runs 0 to 2.
        auto* label = new QLabel(QString::fromStdString(texts.message(dialog_code::AboutDialog, i + 1)), this);
        label->setGeometry(pixelsFromTwips(240), pixelsFromTwips(240 + i * 360), pixelsFromTwips(4920),
                           pixelsFromTwips(300));
        m_lines[static_cast<std::size_t>(i)] = label;
    }
    m_ok = new QPushButton("OK", this);
    // The caption from the texts replaces "OK" only when one is found.
    if (auto caption = texts.buttonCaption("OK"))
        m_ok->setText(QString::fromStdString(*caption));
    m_ok->setGeometry(pixelsFromTwips(2212), pixelsFromTwips(1560), pixelsFromTwips(975), pixelsFromTwips(375));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    centerForm(*this);
}

SplashWindow::SplashWindow(const MessageTexts& texts)
{
    setWindowTitle(QString::fromStdString(texts.windowTitle()));
    setFixedSize(pixelsFromTwips(4800), pixelsFromTwips(1200));
    m_label = new QLabel(this);
    m_label->move(0, pixelsFromTwips(420));
    centerForm(*this);
    showProgressText(QString::fromStdString(texts.message(dialog_code::MessageDialog, 2)));
    // Showing and repainting at once paints the splash before any later loading work starts.
    show();
    repaint();
}

void SplashWindow::showProgressText(const QString& text)
{
    m_label->setText(text);
    m_label->adjustSize();
    // The label's x is half the spare width: a 200-pixel label in a 320-pixel window moves to x =
    // 60.
    m_label->move((width() - m_label->width()) / 2, m_label->y());
    repaint();
}

QString SplashWindow::text() const { return m_label->text(); }

} // namespace logo_preparation

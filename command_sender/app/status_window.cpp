#include "command_sender/app/status_window.h"

#include <QKeyEvent>
#include <QTimer>

#include "command_sender/app/window_places.h"
#include "platform/twips.h"

namespace command_sender::app {
namespace {

constexpr int WindowWidth = 4800;
constexpr int WindowHeight = 2160;
constexpr int LabelHeight = 360;

// X11 reports Ctrl+Pause as the keysym Break with no Qt key of its own.
constexpr quint32 BreakKeysym = 0xFF6B;

// Ctrl+Break in each form it arrives in: the Break keysym (whatever the
// modifiers say), or Pause or Cancel held with Ctrl.
bool isBreakKey(const QKeyEvent& event)
{
    if (event.nativeVirtualKey() == BreakKeysym)
        return true;
    const bool pause = event.key() == Qt::Key_Pause || event.key() == Qt::Key_Cancel;
    return pause && event.modifiers().testFlag(Qt::ControlModifier);
}

} // namespace

StatusWindow::StatusWindow(AppContext& context, QWidget* mainWindow, QWidget* parent)
    : QDialog(parent), m_mainWindow(mainWindow),
      m_timer([this] {
          m_monitor.tick();
          redraw();
      }, context.pollIntervalOverride),
      m_monitor(context.sys, context.library, context.clock, m_timer),
      m_receiver(platform::MessageReceiver::create(this)), m_terminalLine(this), m_status(this), m_cancel(this)
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_monitor.load();
    // The terminal-number line is never shown: the window is shorter by its height.
    setSizeInTwips(*this, WindowWidth, WindowHeight - LabelHeight);
    placeInTwips(m_terminalLine, 240, 240, WindowWidth - 480, LabelHeight);
    placeInTwips(m_status, 240, 360, WindowWidth - 480, LabelHeight);
    placeInTwips(m_cancel, (WindowWidth - 1200) / 2, 960, 1200, 420);
    m_status.setAlignment(Qt::AlignCenter);
    m_terminalLine.hide();
    connect(&m_cancel, &QPushButton::clicked, this, [this] {
        m_monitor.stop();
        redraw();
    });
    m_monitor.setRedraw([this] {
        redraw();
        repaint();
    });
    setCursor(Qt::BusyCursor);
    redraw();
    if (m_monitor.state().offScreen) {
        m_status.hide();
        m_terminalLine.hide();
        moveOffScreen(*this);
    } else {
        centreOnScreen(*this);
    }
}

void StatusWindow::redraw()
{
    const auto& state = m_monitor.state();
    setWindowTitle(qtText(state.caption));
    m_terminalLine.setText(qtText(state.terminalLine));
    m_status.setText(qtText(state.statusText));
    m_cancel.setText(qtText(state.buttonText));
    if (state.restoreMainWindow && m_mainWindow)
        m_mainWindow->setWindowState(m_mainWindow->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    if (state.closeRequested && !m_closing) {
        m_closing = true;
        unsetCursor();
        // Closed from the event loop: a close inside the show would be lost.
        QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
    }
}

void StatusWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_monitor.state().offScreen)
        moveOffScreen(*this);
    // Activation may not be reported for a window out of sight: start from here.
    QTimer::singleShot(0, this, [this] { activate(); });
}

void StatusWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activate();
}

void StatusWindow::activate()
{
    if (m_closing)
        return;
    const std::int32_t handle = m_receiver ? static_cast<std::int32_t>(m_receiver->handle()) : 0;
    m_monitor.activate(handle);
    redraw();
}

void StatusWindow::reject()
{
    // Escape and the close box both end the run the way Cancel does: Escape
    // is the Cancel button's key in every dialog.
    if (!m_closing) {
        m_monitor.closedByUser();
        redraw();
    }
}

void StatusWindow::keyPressEvent(QKeyEvent* event)
{
    if (isBreakKey(*event)) {
        m_monitor.stop();
        redraw();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace command_sender::app

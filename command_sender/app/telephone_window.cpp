/*
 * Runs one call as a modal dialog over the core's TelePhone controller: the poll timer's ticks and
 * the Cancel button drive the controller, each followed by redraw, and a connection opens a nested
 * status window from the controller's callback. Dialling starts once, from the first paint or a
 * one-second fallback after showing.
 */
#include "command_sender/app/telephone_window.h"

#include <QTimer>

#include "command_sender/app/status_window.h"
#include "command_sender/app/window_places.h"

namespace command_sender::app {

TelePhoneWindow::TelePhoneWindow(AppContext& context, std::string number, QWidget* mainWindow, QWidget* parent)
    : QDialog(parent), m_context(context), m_number(std::move(number)), m_mainWindow(mainWindow),
      m_timer([this] {
          m_telePhone.tick();
          redraw();
      }, context.pollIntervalOverride),
      m_telePhone(context.sys, context.library, context.clock, m_timer,
                  [this] {
                      // exec() runs the status window's own modal loop inside this callback, so
                      // the controller gets control back only after the transfer window has
                      // closed.
                      StatusWindow status(m_context, m_mainWindow, this);
                      status.exec();
                  }),
      m_status(this), m_cancel(this)
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeInTwips(*this, 4800, 1800);
    placeInTwips(m_status, 240, 240, 4320, 360);
    placeInTwips(m_cancel, 1800, 900, 1200, 420);
    m_status.setAlignment(Qt::AlignCenter);
    connect(&m_cancel, &QPushButton::clicked, this, [this] {
        m_telePhone.cancel();
        redraw();
    });
    centreOnScreen(*this);
    m_telePhone.load();
    redraw();
}

void TelePhoneWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    // Before dialling, the line shows the controller's text and the trimmed number: status text S
    // and number " 555 " give "S - 555".
    m_status.setText(qtText(m_telePhone.state().statusText) + " - " + qtText(m_number).trimmed());
    // The modem's wait blocks the window, so dialling starts only once the
    // window is on the screen with its number; a window that is never drawn
    // (minimised, no display) still dials after a second.
    QTimer::singleShot(1000, this, [this] { dial(); });
}

void TelePhoneWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_painted)
        return;
    m_painted = true;
    // Queued: the window's first frame reaches the screen before the wait.
    QTimer::singleShot(0, this, [this] { dial(); });
}

void TelePhoneWindow::dial()
{
    // Whichever of the paint and the one-second timer comes first dials; the flag makes the other
    // a no-op, and a window already closing never dials.
    if (m_dialled || m_closing)
        return;
    m_dialled = true;
    m_telePhone.activate(m_number);
    redraw();
}

void TelePhoneWindow::reject()
{
    // Once a close is pending, the close box does nothing more.
    if (!m_closing) {
        m_telePhone.closedByUser();
        redraw();
    }
}

void TelePhoneWindow::redraw()
{
    const auto& state = m_telePhone.state();
    setWindowTitle(qtText(state.caption));
    m_status.setText(qtText(state.statusText));
    m_cancel.setText(qtText(state.buttonText));
    if (state.closeRequested && !m_closing) {
        m_closing = true;
        // done() is queued to run from the event loop, and m_closing keeps a later redraw from
        // queueing a second one.
        QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
    }
}

} // namespace command_sender::app

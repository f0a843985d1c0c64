#pragma once
// The dialling progress window TelePhone: one call attempt through the core's
// TelePhone controller; on a connection it shows the status window, which
// sends the command file over the open line.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "command_sender/app/app_context.h"
#include "command_sender/app/qt_poll_timer.h"
#include "command_sender/core/dialling.h"

namespace command_sender::app {

class TelePhoneWindow final : public QDialog {
public:
    // number: the dial pad's number box as it stands.
    TelePhoneWindow(AppContext& context, std::string number, QWidget* mainWindow, QWidget* parent = nullptr);

    const TelePhone& telePhone() const { return m_telePhone; }
    bool polling() const { return m_timer.running(); }
    // Whether the window has been drawn on the screen at least once.
    bool painted() const { return m_painted; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The close box: hang up, failures ignored.
    void reject() override;

private:
    void redraw();
    // The first activation: dials, which blocks the window for the modem's wait.
    void dial();

    AppContext& m_context;
    std::string m_number;
    QWidget* m_mainWindow;
    QtPollTimer m_timer;
    TelePhone m_telePhone;
    QLabel m_status;
    QPushButton m_cancel;
    bool m_activated = false;
    bool m_dialled = false;
    bool m_painted = false;
    bool m_closing = false;
};

} // namespace command_sender::app

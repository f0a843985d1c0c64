#pragma once
// The status window CommSts: runs one transfer of CommandFilePath through the
// status monitor and closes after the outcome's message. Events go to the
// monitor; the window redraws from its state after each.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "command_sender/app/app_context.h"
#include "command_sender/app/qt_poll_timer.h"
#include "command_sender/core/status_monitor.h"
#include "platform/qt/message_receiver.h"

namespace command_sender::app {

class StatusWindow final : public QDialog {
public:
    // mainWindow is restored to its normal state after a finished run.
    StatusWindow(AppContext& context, QWidget* mainWindow, QWidget* parent = nullptr);

    const StatusMonitor& monitor() const { return m_monitor; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The close box, the system menu and Escape.
    void reject() override;

private:
    void activate();
    void redraw();

    QWidget* m_mainWindow;
    QtPollTimer m_timer;
    StatusMonitor m_monitor;
    std::unique_ptr<platform::MessageReceiver> m_receiver; // the handle table-load reports go to
    QLabel m_terminalLine;
    QLabel m_status;
    QPushButton m_cancel;
    bool m_closing = false;
};

} // namespace command_sender::app

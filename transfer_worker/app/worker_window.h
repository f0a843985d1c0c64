#pragma once
// The worker's window as the other processes see it: the frame with its
// form view, the view's window handle for posted messages, and the routing
// of every message and debug button to the request handlers.
//
// At view creation it opens the twenty shared objects and registers the
// view's handle in WorkerWindow; when an object is missing the window still
// opens, keeps that object's code and answers no request (it has nowhere to
// leave a result). A run or a table load executes inside the message's
// handler: no other request is taken until it ends.
#include <QObject>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/message_receiver.h"
#include "transfer_worker/app/main_frame.h"
#include "transfer_worker/app/worker_program.h"

namespace transfer_worker::app {

class WorkerWindow : public QObject {
    Q_OBJECT
public:
    // nameSuffix only for tests (see SharedObjects).
    explicit WorkerWindow(std::filesystem::path startFolder, std::string nameSuffix = {});
    ~WorkerWindow() override;

    // Creates the view's window and opens the shared objects; false when
    // the window's socket cannot be had (the program cannot be reached),
    // and failure() then says why.
    bool create();
    const std::string& failure() const { return m_failure; }

    MainFrame& frame() { return *m_frame; }
    WorkerProgram& program() { return m_program; }
    int viewCreationResult() const { return m_program.viewCreationResult; }
    std::uint32_t handle() const { return m_receiver ? m_receiver->handle() : 0; }

    // One posted message, as the window's socket delivers it.
    void handleMessage(std::uint32_t message, std::int32_t wParam, std::int32_t lParam);

    // Whether Escape was pressed at the window since the last look; other
    // keys are dropped. Called during a run, which holds the event loop.
    bool escapePressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runCommands();
    void postTimerButton(std::uint32_t message);

    std::string m_nameSuffix;
    WorkerProgram m_program;
    std::unique_ptr<MainFrame> m_frame;
    std::unique_ptr<platform::MessageReceiver> m_receiver;
    bool m_escapeSeen = false;
    std::string m_failure;
};

} // namespace transfer_worker::app

/*
 * Ties the worker's window together. create() opens the message receiver, builds the frame, wires
 * the receiver's messages and the view's timer buttons to this object, opens the shared objects
 * and, when they opened, prepares the command runs. Each posted message reaches handleMessage,
 * which runs its request to the end before returning; requests that need the shared objects are
 * ignored while they are missing. During a run, the event filter records Escape presses and
 * escapePressed drains the queue to report them.
 */
#include "transfer_worker/app/worker_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <utility>

#include "platform/debug_log.h"
#include "platform/window_messages.h"
#include "transfer_worker/app/worker_requests.h"
#include "transfer_worker/link/close_message.h"

namespace transfer_worker::app {

namespace {

// Its signature matches Poster, so the request handlers post through it without knowing the
// platform layer.
void postWithoutWaiting(std::uint32_t window, std::uint32_t message, std::int32_t wParam, std::int32_t lParam)
{
    // A window that is gone takes no message; a posted message's failure
    // has nobody to be reported to.
    platform::traceFailure(platform::postMessage(window, {message, wParam, lParam}), "message not posted");
}

} // namespace

WorkerWindow::WorkerWindow(std::filesystem::path startFolder, std::string nameSuffix)
    : m_nameSuffix(std::move(nameSuffix))
{
    m_program.startFolder = std::move(startFolder);
}

WorkerWindow::~WorkerWindow() = default;

bool WorkerWindow::create()
{
    // Without a receiver there is no handle to post to, so creation stops before anything else is
    // built, and m_failure holds the reason.
    m_receiver = platform::MessageReceiver::create(this, &m_failure);
    if (!m_receiver)
        return false;
    m_frame = std::make_unique<MainFrame>();
    connect(m_receiver.get(), &platform::MessageReceiver::messageReceived, this,
            [this](quint32 message, qint32 wParam, qint32 lParam) { handleMessage(message, wParam, lParam); });
    connect(m_frame->view(), &WorkerView::timerStartClicked, this,
            [this] { postTimerButton(link::message::TimerStart); });
    connect(m_frame->view(), &WorkerView::timerEndClicked, this, [this] { postTimerButton(link::message::TimerEnd); });

    // The receiver's handle is the window written into WorkerWindow, so the receiver must exist
    // first; a failed open leaves objects null and only keeps the code.
    ViewCreation view = createWorkerView(m_receiver->handle(), m_nameSuffix);
    m_program.viewCreationResult = view.result;
    m_program.objects = std::move(view.objects);
    // The filter sits on the frame and on every child that exists now, so Escape typed at any of
    // these widgets sets m_escapeSeen.
    m_frame->installEventFilter(this);
    for (QWidget* child : m_frame->findChildren<QWidget*>())
        child->installEventFilter(this);
    if (m_program.objects)
        prepareCommandRuns(m_program, m_receiver->endpoint(), [this] { return escapePressed(); });
    return true;
}

bool WorkerWindow::escapePressed()
{
    // The run holds the event loop: the keys typed meanwhile wait in the
    // queue until they are looked at here. Socket notifiers stay out, so no
    // other request is taken in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    // The exchange reports a press once and clears it: a second call without a new press returns
    // false.
    return std::exchange(m_escapeSeen, false);
}

bool WorkerWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is consumed so no widget acts on it; every other event goes on to the base filter.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_escapeSeen = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void WorkerWindow::handleMessage(std::uint32_t message, std::int32_t wParam, std::int32_t lParam)
{
    // Each case runs to its end before the next message is read, so a run or a table load holds
    // back every later request.
    switch (message) {
    case link::message::RunCommands:
        runCommands();
        break;
    case link::message::LoadTables:
        if (m_program.objects)
            loadTablesRequest(*m_program.objects, postWithoutWaiting, m_program.startFolder, m_program.tables);
        break;
    case link::message::Debug:
        m_frame->view()->showDebugLine(QString::fromStdString(debugLine(wParam, lParam)));
        break;
    case link::CloseMessage:
        m_frame->close();
        break;
    default:
        break;
    }
}

void WorkerWindow::runCommands()
{
    if (!m_program.objects || !m_program.runCommands)
        return;
    m_program.runCommands(
        [this](const std::string& path) { m_frame->view()->showCommandFileName(QString::fromLocal8Bit(path)); });
}

void WorkerWindow::postTimerButton(std::uint32_t message)
{
    // Without the objects there is no manage block to read PeerWindow from, so the button does
    // nothing.
    if (m_program.objects)
        postTimerMessage(*m_program.objects, postWithoutWaiting, message);
}

} // namespace transfer_worker::app

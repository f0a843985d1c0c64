#include "outside/qv_dll/qv_library.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/debug_log.h"
#include "platform/runtime_folder.h"
#include "platform/window_messages.h"
#include "transfer_worker/link/close_message.h"

namespace qv_dll {
namespace link = transfer_worker::link;

namespace {

// ReturnBlock status while the worker runs a command file / loads tables.
constexpr std::int32_t Running = 1;
constexpr std::int32_t Loading = -1;
// The 512-byte field of SetCmdfnmShm.
constexpr std::size_t PathFieldSize = 512;
// CommandFileName holds the path and its NUL.
constexpr std::size_t MaxCommandPath = link::manage::CommandFileNameSize - 1;
// The result of a path the command file field cannot hold: it names no file
// the worker could read.
constexpr std::int32_t PathTooLong = 2;
// Held from InitQV to EndQV: one caller of a user at a time.
constexpr std::string_view CallerHoldName = "PrvaneCallerHold";
// How often InitQV looks for the worker's window while it starts.
constexpr auto RegistrationLook = std::chrono::milliseconds(5);

// InitQV answers with a number only; which object or folder was refused,
// and why, goes to standard error for the person who looks.
void tell(const std::string& what)
{
    std::fprintf(stderr, "libqv_dll: %s\n", what.c_str());
}

std::filesystem::path workerProgram()
{
    return platform::programFolderOf(reinterpret_cast<const void*>(&library)) / "QV_RS";
}

} // namespace

QvLibrary& library()
{
    static QvLibrary instance;
    return instance;
}

QvLibrary::~QvLibrary()
{
    std::lock_guard lock(m_callMutex);
    shutDown();
}

void QvLibrary::writeManageWord(std::size_t offset, std::uint32_t value)
{
    m_objects->writeManageBytes(offset, &value, sizeof value);
}

void QvLibrary::wakeWorker()
{
    if (m_wake)
        platform::traceFailure(m_wake->signal(), "the worker's wait not woken");
}

// What the debug flag does is the library's own choice; this library keeps
// no debug mode (the worker's debug line is fed by posted messages), so the
// flag is taken and has no effect.
std::int32_t QvLibrary::InitQV(std::int16_t /*debugFlag*/)
{
    std::lock_guard lock(m_callMutex);
    if (m_worker && m_worker->running())
        return 0;
    shutDown();
    // The objects go by the user's name: a second caller that made them
    // afresh would take them from under the first one's run.
    auto hold = platform::NamedHold::take(CallerHoldName);
    if (!hold) {
        if (hold.error().code == platform::HoldBusy) {
            tell("the transfer's objects are in use by another program of this user; try again when it has ended");
            return init_result::ObjectsBusy;
        }
        tell("the transfer's objects cannot be reserved: " + hold.error().message);
        return init_result::ObjectsFailed;
    }
    m_hold.emplace(std::move(*hold));
    auto objects = link::SharedObjects::create();
    if (!objects) {
        tell("the transfer's objects cannot be created: " + objects.error().message);
        return init_result::ObjectsFailed;
    }
    m_objects = std::move(*objects);
    if (auto wake = platform::WakeEvent::create())
        m_wake.emplace(std::move(*wake));
    else
        tell("the worker's waits cannot be woken, it looks at each change later: " + wake.error().message);
    // The ticker first: the window's messages switch it on and off.
    m_ticker = std::make_unique<TimerTicker>(tickFromEnvironment(), [this] { onTick(); });
    auto window = platform::MessageThread::start([this](const platform::WindowMessage& message) { onMessage(message); });
    if (!window) {
        tell("no window for the worker's messages: " + window.error().message);
        shutDown();
        return init_result::WindowFailed;
    }
    m_window = std::move(*window);
    writeManageWord(link::manage::PeerWindow, m_window->handle());
    writeManageWord(link::manage::PeerPid, static_cast<std::uint32_t>(::getpid()));
    m_objects->writeValue(link::object::LineStatus, link::LineDownStatus);
    const std::int32_t started = startWorker();
    if (started != 0)
        shutDown();
    return started;
}

std::int32_t QvLibrary::startWorker()
{
    auto worker = WorkerProcess::start(workerProgram(), callerProgramFolder(), m_wake ? m_wake->descriptor() : -1);
    if (!worker) {
        tell("the worker did not start: " + worker.error().message);
        return init_result::WorkerNotStarted;
    }
    m_worker.emplace(std::move(*worker));
    writeManageWord(link::manage::WorkerPid, static_cast<std::uint32_t>(m_worker->pid()));
    if (waitForWorkerWindow())
        return 0;
    tell("the worker did not register its window; its own message tells why");
    return init_result::WorkerNotReady;
}

bool QvLibrary::waitForWorkerWindow()
{
    const auto deadline = std::chrono::steady_clock::now() + WorkerStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        // The objects go by name, so a worker whose caller died while it
        // started can still register in them; only our worker's window is
        // taken, and ours overwrites the other.
        const std::uint32_t window = m_objects->readManage().workerWindow;
        if (window != 0 && platform::windowProcess(window) == m_worker->pid()) {
            m_workerWindow = window;
            return true;
        }
        // The registration is only a shared value; the worker's end is seen at once.
        if (m_worker->waitForEnd(RegistrationLook))
            return false;
    }
    return false;
}

std::int32_t QvLibrary::EndQV()
{
    std::lock_guard lock(m_callMutex);
    shutDown();
    return 0;
}

void QvLibrary::shutDown()
{
    if (m_worker) {
        const bool closed = m_workerWindow != 0 &&
                            platform::postMessage(m_workerWindow, {transfer_worker::link::CloseMessage, 0, 0}).ok();
        if (!closed || !m_worker->waitForEnd(WorkerEndLimit))
            m_worker->terminate(std::chrono::milliseconds(2000));
        m_worker.reset();
    }
    m_workerWindow = 0;
    // The threads go before what they use; the window first, as its
    // messages switch the ticker. Its handler reads m_window, so the thread
    // ends before the member is cleared.
    if (m_window)
        m_window->stop();
    m_window.reset();
    m_ticker.reset();
    {
        std::lock_guard lines(m_lineMutex);
        m_watch.stop();
        m_portCopy.reset();
        m_dialLine.close();
    }
    m_objects.reset();
    m_wake.reset();
    m_hold.reset();
    m_requestOwner.reset();
    m_settledAnswers.clear();
}

std::int32_t QvLibrary::currentAnswer()
{
    std::int32_t status = 0;
    std::int32_t result = 0;
    m_objects->readReturnBlock(status, result);
    if (status == 0)
        return result;
    if (!m_worker || !m_worker->running()) {
        // Nobody is left to finish the request, nor to give the line back:
        // the copy of its port is closed (its exclusive mode cleared), so
        // the next worker or a dial can open it.
        tell("the worker ended in the middle of a request");
        releaseLineOfEndedWorker();
        m_objects->writeReturnBlock(0, LibraryFailure);
        return LibraryFailure;
    }
    return -1;
}

bool QvLibrary::takeRequestTurn()
{
    const std::thread::id caller = std::this_thread::get_id();
    if (m_requestOwner) {
        const std::int32_t answer = currentAnswer();
        if (answer == -1) {
            // Posted now, it would overwrite the request the worker is on:
            // the worker would run one of them twice and each caller be told
            // the other's result.
            tell("a request while the worker is still busy with the last one is refused; try again when "
                 "GetReturnCode has given that one's result");
            m_settledAnswers[caller] = LibraryFailure;
            return false;
        }
        // The block goes to this request; the last one's owner keeps its
        // result, unless a refusal since is its newer answer.
        if (*m_requestOwner != caller)
            m_settledAnswers.try_emplace(*m_requestOwner, answer);
    }
    m_settledAnswers.erase(caller);
    m_requestOwner = caller;
    return true;
}

std::int32_t QvLibrary::postRequest(std::uint32_t message, std::int32_t busyStatus)
{
    m_objects->writeReturnBlock(busyStatus, 0);
    if (auto posted = platform::postMessage(m_workerWindow, {message, 0, 0}); !posted) {
        tell("the request did not reach the worker: " + posted.error().message);
        m_objects->writeReturnBlock(0, LibraryFailure);
        return LibraryFailure;
    }
    return 0;
}

std::int32_t QvLibrary::CnvDataLoad()
{
    std::lock_guard lock(m_callMutex);
    if (!m_objects)
        return LibraryFailure;
    if (!takeRequestTurn())
        return LibraryFailure;
    return postRequest(link::message::LoadTables, Loading);
}

std::int32_t QvLibrary::GetReturnCode()
{
    std::lock_guard lock(m_callMutex);
    if (!m_objects)
        return LibraryFailure;
    const std::thread::id caller = std::this_thread::get_id();
    if (const auto settled = m_settledAnswers.find(caller); settled != m_settledAnswers.end())
        return settled->second;
    // The block answers another thread's request.
    if (m_requestOwner && *m_requestOwner != caller)
        return LibraryFailure;
    return currentAnswer();
}

std::int32_t QvLibrary::SetHwndShm(std::int32_t window)
{
    std::lock_guard lock(m_callMutex);
    if (!m_objects)
        return LibraryFailure;
    writeManageWord(link::manage::StatusWindow, static_cast<std::uint32_t>(window));
    return 0;
}

std::int32_t QvLibrary::SetCmdfnmShm(const char* pathField, std::int16_t mode)
{
    std::lock_guard lock(m_callMutex);
    if (!m_objects)
        return LibraryFailure;
    // Before anything of the request is written: the manage block, the line
    // and the stop belong to the request the worker may be on.
    if (!takeRequestTurn())
        return LibraryFailure;
    const std::string_view path(pathField == nullptr ? "" : pathField,
                                pathField == nullptr ? 0 : ::strnlen(pathField, PathFieldSize));
    if (path.size() > MaxCommandPath) {
        // Cut short, the path could name another file: refuse it.
        m_objects->writeReturnBlock(0, PathTooLong);
        return PathTooLong;
    }
    std::array<char, link::manage::CommandFileNameSize> name {};
    std::copy(path.begin(), path.end(), name.begin());
    m_objects->writeManageBytes(link::manage::CommandFileName, name.data(), name.size());
    {
        std::lock_guard lines(m_lineMutex);
        m_runMode = mode;
        writeManageWord(link::manage::LineOpenFlag, mode == 1 ? 1 : 0);
        // The worker files the line under (our pid, OpenPortHandle).
        if (mode == 1 && m_dialLine.isOpen())
            // Without the line the worker opens the port itself and fails there.
            platform::traceFailure(platform::postDescriptor(m_workerWindow, m_dialLine.descriptor()),
                                   "dial line not passed to the worker");
    }
    // The stop of an earlier run is cleared here, before the request is
    // busy, and never by the worker: a stop given right after this call
    // then ends this run.
    m_objects->writeAbortRequest(0);
    return postRequest(link::message::RunCommands, Running);
}

std::int32_t QvLibrary::SetCtrlBreak()
{
    std::lock_guard lock(m_callMutex);
    if (!m_objects)
        return LibraryFailure;
    m_objects->writeAbortRequest(link::StopRequest);
    wakeWorker();
    return 0;
}

std::int32_t QvLibrary::OpenComm(const char* commandFilePath)
{
    std::lock_guard lock(m_callMutex);
    std::lock_guard lines(m_lineMutex);
    std::error_code error;
    return m_dialLine.open(commandFilePath == nullptr ? "" : commandFilePath, std::filesystem::current_path(error));
}

std::int32_t QvLibrary::SendModem(const char* text)
{
    std::lock_guard lock(m_callMutex);
    std::lock_guard lines(m_lineMutex);
    return m_dialLine.send(text == nullptr ? "" : text);
}

std::int32_t QvLibrary::ChkConnect()
{
    std::lock_guard lock(m_callMutex);
    std::lock_guard lines(m_lineMutex);
    return m_dialLine.checkConnect();
}

std::int32_t QvLibrary::SetHcomShm()
{
    std::lock_guard lock(m_callMutex);
    if (!m_objects)
        return LibraryFailure;
    std::lock_guard lines(m_lineMutex);
    writeManageWord(link::manage::OpenPortHandle, static_cast<std::uint32_t>(m_dialLine.descriptor()));
    return 0;
}

std::int32_t QvLibrary::SetMMPidShm(std::int32_t processId)
{
    std::lock_guard lock(m_callMutex);
    if (!m_objects)
        return LibraryFailure;
    writeManageWord(link::manage::PortOwnerPid, static_cast<std::uint32_t>(processId));
    return 0;
}

std::int32_t QvLibrary::CloseComm()
{
    std::lock_guard lock(m_callMutex);
    std::lock_guard lines(m_lineMutex);
    m_dialLine.close();
    return 0;
}

void QvLibrary::onMessage(const platform::WindowMessage& message)
{
    switch (message.message) {
    case link::message::TimerStart:
        m_ticker->setCounting(true);
        break;
    case link::message::TimerEnd: {
        m_ticker->setCounting(false);
        std::lock_guard lines(m_lineMutex);
        m_watch.stop();
        m_portCopy.reset();
        break;
    }
    case link::message::LineUp:
        takePortCopy();
        break;
    default:
        break;
    }
}

void QvLibrary::takePortCopy()
{
    const link::ManageFields fields = m_objects->readManage();
    auto descriptor = m_window->takeDescriptor(static_cast<std::int32_t>(fields.workerPid),
                                               static_cast<std::int32_t>(fields.peerPortHandle));
    std::lock_guard lines(m_lineMutex);
    if (descriptor) {
        auto port = platform::SerialPort::adopt(std::move(descriptor));
        if (port)
            m_portCopy.emplace(std::move(*port));
    }
    if (!m_portCopy)
        return;
    // A dialled line is its call; a direct line in full duplex has the
    // register's carrier on for the whole line, so its drop is the line's
    // end as much as DSR's.
    std::uint32_t watched = platform::modem::Dsr;
    if (m_runMode == 1)
        watched = platform::modem::Carrier;
    else if (fields.duplexMode != 0)
        watched = platform::modem::Dsr | platform::modem::Carrier;
    m_watch.lineUp([this] { return m_portCopy ? m_portCopy->modemLines() : 0u; }, watched);
}

void QvLibrary::releaseLineOfEndedWorker()
{
    // The port it handed over before its line came up, if the copy was
    // never taken, is closed too.
    const link::ManageFields fields = m_objects->readManage();
    platform::UniqueFd handed = m_window ? m_window->takeDescriptor(static_cast<std::int32_t>(fields.workerPid),
                                                                    static_cast<std::int32_t>(fields.peerPortHandle))
                                         : platform::UniqueFd();
    std::lock_guard lines(m_lineMutex);
    m_watch.stop();
    m_portCopy.reset();
    if (handed) {
        // Closed as a port is: its exclusive mode cleared first.
        auto port = platform::SerialPort::adopt(std::move(handed));
        static_cast<void>(port);
    }
}

void QvLibrary::onTick()
{
    bool changed = m_objects->countTimersDown();
    {
        std::lock_guard lines(m_lineMutex);
        changed = m_watch.tick(*m_objects) || changed;
    }
    if (changed)
        wakeWorker();
}

} // namespace qv_dll

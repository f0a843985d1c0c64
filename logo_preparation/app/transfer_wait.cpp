#include "logo_preparation/app/transfer_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QWindow>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/unique_fd.h"

namespace logo_preparation {
namespace {

// How long a program that was asked to stop may take before it is killed.
constexpr int StopGraceMilliseconds = 3000;

// How often the end of a program that no descriptor can report is looked at.
constexpr int EndLookMilliseconds = 50;

// Whether process has ended, leaving it to be reaped by the caller.
bool hasEnded(pid_t process)
{
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != EINTR; // nothing left to wait for: the reaping wait says why
    return info.si_pid == process;
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Lets input reach the Cancel button alone, and makes Escape and the close
// box of its window ask for the end as Cancel does: a wait without end must
// be endable from the keyboard and the window frame too. Input from the
// window system reaches a top-level window first, which hands it on to the
// widget under the pointer or with the focus: it passes there and is judged
// at the widget. Tab keeps the focus on Cancel, so Tab and Space reach it.
class InputOnlyFor final : public QObject {
public:
    InputOnlyFor(QWidget& allowed, std::function<void()> stop) : m_allowed(allowed), m_stop(std::move(stop)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool inWaitingWindow = belongsToWaitingWindow(watched);
        if (event->type() == QEvent::Close) {
            if (inWaitingWindow)
                m_stop();
            return true;
        }
        if (!isUserInput(event->type()))
            return false;
        if (watched->isWindowType())
            return false;
        if (inWaitingWindow && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                m_stop();
                return true;
            }
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                m_allowed.setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return watched != &m_allowed;
    }

private:
    bool belongsToWaitingWindow(QObject* watched) const
    {
        QWidget* window = m_allowed.window();
        if (watched->isWindowType())
            return watched == static_cast<QObject*>(window->windowHandle());
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget != nullptr && widget->window() == window;
    }

    QWidget& m_allowed;
    std::function<void()> m_stop;
};

} // namespace

platform::Result<ProgramEnd> waitWithCancel(pid_t process, QAbstractButton& cancel)
{
    bool cancelled = false;
    QEventLoop loop;
    // Without a descriptor for the end (no descriptor left, an old kernel)
    // the end is looked at on a timer: a blocking wait would leave Cancel
    // dead and a transfer that never ends would hold Glimmet for ever.
    const platform::UniqueFd ending(static_cast<int>(::syscall(SYS_pidfd_open, process, 0)));
    std::optional<QSocketNotifier> ended;
    QTimer endLook;
    if (ending) {
        ended.emplace(ending.get(), QSocketNotifier::Read);
        QObject::connect(&*ended, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    } else {
        QObject::connect(&endLook, &QTimer::timeout, &loop, [&loop, process] {
            if (hasEnded(process))
                loop.quit();
        });
        endLook.start(EndLookMilliseconds);
    }
    QTimer killer;
    killer.setSingleShot(true);
    QObject::connect(&killer, &QTimer::timeout, &loop, [process] { ::kill(process, SIGKILL); });
    auto stop = [&] {
        if (cancelled)
            return;
        cancelled = true;
        ::kill(process, SIGTERM);
        killer.start(StopGraceMilliseconds);
    };
    auto cancelling = QObject::connect(&cancel, &QAbstractButton::clicked, &loop, stop);

    // Enabled while the window is locked, Cancel takes the focus from the
    // disabled OK.
    cancel.setFocus(Qt::OtherFocusReason);
    InputOnlyFor filter(cancel, stop);
    qApp->installEventFilter(&filter);
    loop.exec();
    qApp->removeEventFilter(&filter);
    QObject::disconnect(cancelling);

    auto end = waitForProgram(process);
    // A program that finished its work before the request reached it (status
    // 0) did send: that stands, Cancel or not.
    if (end && cancelled && !(end->signal == 0 && end->exitStatus == 0))
        end->cancelled = true;
    return end;
}

} // namespace logo_preparation

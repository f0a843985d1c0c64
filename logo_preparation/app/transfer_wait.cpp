#include "logo_preparation/app/transfer_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/unique_fd.h"

namespace logo_preparation {
namespace {

// How long a program that was asked to stop may take before it is killed.
constexpr int StopGraceMilliseconds = 3000;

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

// Lets input reach the Cancel button alone; a window's close request
// (its close box) is dropped, as the window cannot end during the wait.
class InputOnlyFor final : public QObject {
public:
    explicit InputOnlyFor(QObject& allowed) : m_allowed(allowed) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            return true;
        return isUserInput(event->type()) && watched != &m_allowed;
    }

private:
    QObject& m_allowed;
};

} // namespace

platform::Result<ProgramEnd> waitWithCancel(pid_t process, QAbstractButton& cancel)
{
    const platform::UniqueFd ending(static_cast<int>(::syscall(SYS_pidfd_open, process, 0)));
    if (!ending)
        return waitForProgram(process); // no way to watch it: the wait blocks

    bool cancelled = false;
    QEventLoop loop;
    QSocketNotifier ended(ending.get(), QSocketNotifier::Read);
    QObject::connect(&ended, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    QTimer killer;
    killer.setSingleShot(true);
    QObject::connect(&killer, &QTimer::timeout, &loop, [process] { ::kill(process, SIGKILL); });
    auto cancelling = QObject::connect(&cancel, &QAbstractButton::clicked, &loop, [&] {
        if (cancelled)
            return;
        cancelled = true;
        ::kill(process, SIGTERM);
        killer.start(StopGraceMilliseconds);
    });

    InputOnlyFor filter(cancel);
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

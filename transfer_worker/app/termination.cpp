/*
 * Wraps the platform's stop-signal watch: install starts it with a callback that quits the Qt
 * event loop, and the returned object holds the watch. requested and alsoWake are static, so
 * callers can use them whether or not install succeeded.
 */
#include "transfer_worker/app/termination.h"

#include <QCoreApplication>
#include <cerrno>

#include "platform/qt/stop_requests.h"
#include "platform/stop_signals.h"

namespace transfer_worker::app {

std::unique_ptr<Termination> Termination::install()
{
    // Reached once the run that was going on has ended: the event loop is
    // back.
    auto requests = platform::StopRequests::watch([](int) { QCoreApplication::quit(); });
    if (!requests) {
        // The platform error goes into errno so the caller can print it with strerror, as main
        // does.
        errno = requests.error().systemError;
        return nullptr;
    }
    return std::unique_ptr<Termination>(new Termination(std::move(*requests)));
}

Termination::Termination(std::unique_ptr<platform::StopRequests> requests) : m_requests(std::move(requests)) {}

Termination::~Termination() = default;

bool Termination::requested()
{
    return platform::stopSignal() != 0;
}

bool Termination::alsoWake(const platform::WakeEvent& wake)
{
    const auto kept = platform::alsoWakeOnStop(wake);
    if (!kept)
        errno = kept.error().systemError;
    return kept.ok();
}

} // namespace transfer_worker::app

#include "platform/qt/stop_requests.h"

#include "platform/stop_signals.h"

namespace platform {

Result<std::unique_ptr<StopRequests>> StopRequests::watch(std::function<void(int signal)> onStop, QObject* parent)
{
    auto descriptor = catchStopSignals();
    if (!descriptor)
        return descriptor.error();
    return std::unique_ptr<StopRequests>(new StopRequests(*descriptor, std::move(onStop), parent));
}

StopRequests::StopRequests(int descriptor, std::function<void(int signal)> onStop, QObject* parent)
    : QObject(parent), m_descriptor(descriptor), m_onStop(std::move(onStop)),
      m_notifier(descriptor, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, [this] {
        // Taken first: a request that comes while the end runs wakes the
        // loop again instead of being swallowed with this one.
        takeStopRequests(m_descriptor);
        if (const int signal = stopSignal(); signal != 0)
            m_onStop(signal);
    });
}

} // namespace platform

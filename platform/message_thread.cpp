#include "platform/message_thread.h"

#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

Result<std::unique_ptr<MessageThread>> MessageThread::start(Handler handler)
{
    auto endpoint = MessageEndpoint::create();
    if (!endpoint)
        return endpoint.error();
    int stopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent < 0)
        return systemError("cannot create a stop event");
    try {
        return std::unique_ptr<MessageThread>(new MessageThread(std::move(*endpoint), stopEvent, std::move(handler)));
    } catch (const std::system_error& error) {
        return Error{error.code().value(), std::string("cannot start the message thread: ") + error.what(),
                     error.code().value()};
    }
}

MessageThread::MessageThread(std::unique_ptr<MessageEndpoint> endpoint, int stopEvent, Handler handler)
    : m_endpoint(std::move(endpoint)), m_handle(m_endpoint->handle()), m_stopEvent(stopEvent),
      m_handler(std::move(handler))
{
    // A thread that cannot be had throws; the stop event is ours to close
    // then, as the destructor will not run.
    try {
        m_thread = std::thread([this] { run(); });
    } catch (...) {
        ::close(m_stopEvent);
        throw;
    }
}

void MessageThread::stop()
{
    if (!m_thread.joinable())
        return;
    std::uint64_t one = 1;
    [[maybe_unused]] auto ignored = ::write(m_stopEvent, &one, sizeof one);
    m_thread.join();
}

MessageThread::~MessageThread()
{
    stop();
    ::close(m_stopEvent);
}

void MessageThread::run()
{
    pollfd waits[2] = {{m_endpoint->descriptor(), POLLIN, 0}, {m_stopEvent, POLLIN, 0}};
    while (true) {
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            return;
        if (waits[1].revents != 0)
            return;
        while (true) {
            std::optional<WindowMessage> message;
            {
                std::lock_guard lock(m_endpointMutex);
                message = m_endpoint->receive();
            }
            if (!message)
                break;
            m_handler(*message);
        }
    }
}

std::optional<int> MessageThread::takeDescriptor(std::int32_t ownerPid, std::int32_t ownerDescriptor)
{
    std::lock_guard lock(m_endpointMutex);
    // Descriptors are filed as messages are read; read what is queued first.
    return m_endpoint->takeDescriptor(ownerPid, ownerDescriptor);
}

} // namespace platform

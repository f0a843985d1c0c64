/*
 * Runs a receiving loop on a thread of its own. start makes the endpoint and a nonblocking
 * eventfd, the constructor launches run, and stop writes to the eventfd and joins. run polls the
 * endpoint and the stop event together and hands each queued message to the handler. Every receive
 * holds m_endpointMutex, so takeDescriptor from another thread never overlaps a read of the
 * endpoint.
 */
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
    UniqueFd stopEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopEvent)
        return systemError("cannot create a stop event");
    try {
        return std::unique_ptr<MessageThread>(
            new MessageThread(std::move(*endpoint), std::move(stopEvent), std::move(handler)));
    } catch (const std::system_error& error) {
        // The constructor throws std::system_error when no thread can be started; its members are
        // destroyed then, closing the endpoint and event, and the exception becomes an Error so
        // start itself never throws.
        return Error{error.code().value(), std::string("cannot start the message thread: ") + error.what(),
                     error.code().value()};
    }
}

MessageThread::MessageThread(std::unique_ptr<MessageEndpoint> endpoint, UniqueFd stopEvent, Handler handler)
    : m_endpoint(std::move(endpoint)), m_handle(m_endpoint->handle()), m_stopEvent(std::move(stopEvent)),
      m_handler(std::move(handler))
{
    // A thread that cannot be had throws; the members, the stop event among
    // them, are let go of then.
    m_thread = std::thread([this] { run(); });
}

void MessageThread::stop()
{
    if (!m_thread.joinable())
        return;
    // The eventfd counter only needs to become nonzero for poll to report the stop event as
    // readable.
    std::uint64_t one = 1;
    [[maybe_unused]] auto ignored = ::write(m_stopEvent.get(), &one, sizeof one);
    m_thread.join();
}

MessageThread::~MessageThread()
{
    stop();
}

void MessageThread::run()
{
    pollfd waits[2] = {{m_endpoint->descriptor(), POLLIN, 0}, {m_stopEvent.get(), POLLIN, 0}};
    while (true) {
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            return;
        // The stop event is checked before draining, so once it is signalled no further batch
        // reaches the handler, even when the endpoint is readable too.
        if (waits[1].revents != 0)
            return;
        // One poll wakeup may cover several queued messages, so receive is called until it returns
        // nothing.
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

UniqueFd MessageThread::takeDescriptor(std::int32_t ownerPid, std::int32_t ownerDescriptor)
{
    std::lock_guard lock(m_endpointMutex);
    // Descriptors are filed as messages are read; read what is queued first.
    return m_endpoint->takeDescriptor(ownerPid, ownerDescriptor);
}

} // namespace platform

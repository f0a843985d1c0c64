#pragma once
// Receives a window's posted messages on a thread of its own, for a library
// that has no event loop (the communication library). The handler runs on
// that thread, one message at a time.
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/unique_fd.h"
#include "platform/window_messages.h"

namespace platform {

class MessageThread {
public:
    using Handler = std::function<void(const WindowMessage&)>;

    // An error, never an exception, when the thread cannot be had; nothing
    // of the window stays behind then.
    static Result<std::unique_ptr<MessageThread>> start(Handler handler);
    ~MessageThread(); // stops the thread and removes the window
    // Ends the thread: no handler runs once this returns. The window stays
    // until the destructor. An owner whose handler uses the owner's own
    // members stops the thread before it lets go of them.
    void stop();
    MessageThread(const MessageThread&) = delete;
    MessageThread& operator=(const MessageThread&) = delete;

    WindowHandle handle() const { return m_handle; }
    UniqueFd takeDescriptor(std::int32_t ownerPid, std::int32_t ownerDescriptor);

private:
    MessageThread(std::unique_ptr<MessageEndpoint> endpoint, UniqueFd stopEvent, Handler handler);
    void run();

    std::unique_ptr<MessageEndpoint> m_endpoint;
    WindowHandle m_handle;
    UniqueFd m_stopEvent;
    Handler m_handler;
    std::mutex m_endpointMutex;
    std::thread m_thread;
};

} // namespace platform

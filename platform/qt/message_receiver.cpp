/*
 * Wraps a MessageEndpoint in a QObject that watches its descriptor with a QSocketNotifier and
 * emits messageReceived for each waiting message. create reports an endpoint failure through the
 * optional failure string and returns null.
 */
#include "platform/qt/message_receiver.h"

namespace platform {

std::unique_ptr<MessageReceiver> MessageReceiver::create(QObject* parent, std::string* failure)
{
    auto endpoint = MessageEndpoint::create();
    if (!endpoint) {
        if (failure != nullptr)
            *failure = endpoint.error().message;
        return nullptr;
    }
    return std::unique_ptr<MessageReceiver>(new MessageReceiver(std::move(*endpoint), parent));
}

MessageReceiver::MessageReceiver(std::unique_ptr<MessageEndpoint> endpoint, QObject* parent)
    : QObject(parent), m_endpoint(std::move(endpoint)),
      m_notifier(m_endpoint->descriptor(), QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &MessageReceiver::readAll);
}

void MessageReceiver::readAll()
{
    // Loops until receive gives nothing, so one notification handles every queued message.
    while (auto message = m_endpoint->receive())
        emit messageReceived(message->message, message->wParam, message->lParam);
}

} // namespace platform

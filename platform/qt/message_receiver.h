#pragma once
// A Qt program's window for posted messages: owns the window's socket and
// emits messageReceived in the event loop for every message of this user.
#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <string>

#include "platform/window_messages.h"

namespace platform {

class MessageReceiver : public QObject {
    Q_OBJECT
public:
    // Nothing when the window's socket cannot be created; then *failure
    // (when given) says why, naming the runtime folder.
    static std::unique_ptr<MessageReceiver> create(QObject* parent = nullptr, std::string* failure = nullptr);

    WindowHandle handle() const { return m_endpoint->handle(); }
    MessageEndpoint& endpoint() { return *m_endpoint; }

signals:
    void messageReceived(quint32 message, qint32 wParam, qint32 lParam);

private:
    MessageReceiver(std::unique_ptr<MessageEndpoint> endpoint, QObject* parent);
    void readAll();

    std::unique_ptr<MessageEndpoint> m_endpoint;
    QSocketNotifier m_notifier;
};

} // namespace platform

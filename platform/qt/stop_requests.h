#pragma once
// A stop request from outside (see stop_signals.h) brought into the event
// loop: the program's own end runs there, with the signal that asked, at
// the loop's next turn, also in a loop that a window or a wait runs inside
// another (which must therefore cope with the end being asked meanwhile).
// Requests that came before this object existed are taken at its first
// turn; several that come at once run the end once.
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "platform/result.h"

namespace platform {

class StopRequests : public QObject {
public:
    // Catches the stop signals and runs onStop at each request; an Error when
    // they cannot be caught (they then end the program at once).
    static Result<std::unique_ptr<StopRequests>> watch(std::function<void(int signal)> onStop,
                                                       QObject* parent = nullptr);

private:
    StopRequests(int descriptor, std::function<void(int signal)> onStop, QObject* parent);

    int m_descriptor;
    std::function<void(int signal)> m_onStop;
    QSocketNotifier m_notifier;
};

} // namespace platform

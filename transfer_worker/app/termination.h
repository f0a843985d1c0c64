#pragma once
// The worker's end on SIGTERM or SIGINT (the controlling process died, or
// ended it). The handler only marks the request and wakes the event loop;
// the run that is going on sees the line down and a stop at its next look,
// ends as a stopped run does (RTS dropped, hung up, the port's exclusive
// mode cleared and the port closed), and then the event loop ends the
// program, which releases the shared objects on its way out.
#include <QObject>
#include <memory>

class QSocketNotifier;

namespace transfer_worker::app {

class Termination : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; nothing, with errno set, when that failed (the
    // signals then end the program at once).
    static std::unique_ptr<Termination> install();

    // Whether an end was asked for; safe from any thread.
    static bool requested();

private:
    explicit Termination(int readEnd);
    // Both ends of the pipe live as long as the process: a late signal
    // must never write into a closed pipe or a reused descriptor.
    int m_readEnd;
    QSocketNotifier* m_notifier;
};

} // namespace transfer_worker::app

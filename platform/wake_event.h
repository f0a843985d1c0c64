#pragma once
// A wake-up between two processes of one user: an eventfd that one side
// signals right after it has changed a shared value, and that the other
// side polls beside whatever else it waits for, so its wait ends at once
// instead of at its next look.
//
// The creator hands the descriptor to a child it starts (kept open across
// exec, its number named in the child's environment); the child adopts it
// by number, and only when it is an eventfd, so a wrong number can never
// make it read from a file or a socket of its own.
#include <string_view>

#include "platform/result.h"
#include "platform/unique_fd.h"

namespace platform {

class WakeEvent {
public:
    // A new event, non-blocking and closed on exec.
    static Result<WakeEvent> create();
    // Takes over descriptor; an Error (and descriptor left alone) when it is
    // not an eventfd. The adopted event is closed on exec too.
    static Result<WakeEvent> adopt(int descriptor);
    // Adopts the descriptor whose number the environment variable holds: an
    // Error with code ENOENT when the variable is unset, EBADF when it names
    // no eventfd.
    static Result<WakeEvent> fromEnvironment(std::string_view variable);

    // Wakes the waiting side; never blocks. Wakes not yet taken add up to one.
    Status signal() const;
    // Takes the pending wakes, so the next poll waits again.
    void clear() const;
    // For poll(): readable while a wake is pending.
    int descriptor() const { return m_fd.get(); }

private:
    explicit WakeEvent(int fd) : m_fd(fd) {}
    UniqueFd m_fd;
};

} // namespace platform

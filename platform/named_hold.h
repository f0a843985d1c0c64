#pragma once
// One process of a user at a time for a set of named objects: a hold taken
// on a name is kept until it is destroyed or its process ends (a crash or a
// kill included), and a second taker is refused while it is kept. The name
// is a file of the user's runtime folder (as the named objects are, see
// named_objects.h), mode 0600, that is never removed, so no taker can remove
// it under a holder and no other user can hold it first.
#include <string_view>

#include "platform/result.h"
#include "platform/unique_fd.h"

namespace platform {

// The code of the Error when another process keeps the hold.
inline constexpr int HoldBusy = 16; // EBUSY

class NamedHold {
public:
    static Result<NamedHold> take(std::string_view name);

private:
    explicit NamedHold(UniqueFd fd) : m_fd(std::move(fd)) {}
    UniqueFd m_fd;
};

} // namespace platform

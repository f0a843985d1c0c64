#pragma once
// How a message names a user: "user alice (uid 1001)", or "uid 1001" for an
// id without an account.
#include <string>
#include <sys/types.h>

namespace platform {

std::string describeUser(uid_t uid);

} // namespace platform

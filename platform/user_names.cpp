/*
 * Names a user from the password database, falling back to the bare uid when the lookup fails,
 * finds no entry, or finds an empty name.
 */
#include "platform/user_names.h"

#include <pwd.h>
#include <vector>

namespace platform {

std::string describeUser(uid_t uid)
{
    const std::string id = "uid " + std::to_string(uid);
    // The buffer holds the entry's strings; an entry too large for it makes the lookup fail, which
    // gives the bare uid.
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_name == nullptr || found->pw_name[0] == '\0')
        return id;
    return "user " + std::string(found->pw_name) + " (" + id + ")";
}

} // namespace platform

/*
 * Each notice goes to the platform message box under kProgramTitle.
 */
#include "composer/core/messages.h"

#include "platform/message_box.h"

namespace composer {

void showNotice(std::string_view text)
{
    platform::messageBox(text, kProgramTitle, platform::mb::Ok);
}

} // namespace composer

// Builds: the header belongs to the library this probe links.
#include "platform/result.h"

platform::Status probe() { return platform::success(); }

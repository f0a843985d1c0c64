#pragma once
// Named instants of a program's run at which a test can hold the program:
// when ECR_TEST_STOP_AT names the step, the process stops itself (SIGSTOP)
// there, so the test sees the files exactly as they stand at that instant
// and can then kill the program or let it go on. Without the variable it
// costs one getenv. Tests only: nothing else sets it.
#include <string_view>

namespace platform {

void stopHereForTests(std::string_view step);

} // namespace platform

#pragma once
// A test program started by hand, outside CTest, gets what CTest gives it:
// the program folder and the source folder it was built with, and the
// offscreen platform for itself and the programs it starts. Values already
// in the environment win, so a run can still point a test elsewhere.
#include <cstdlib>

namespace ecr_testing {

inline void useCTestEnvironment()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || platform[0] == '\0')
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
#ifdef ECR_BUILT_PROGRAM_FOLDER
    ::setenv("ECR_PROGRAM_FOLDER", ECR_BUILT_PROGRAM_FOLDER, 0);
#endif
#ifdef ECR_BUILT_SOURCE_DIR
    ::setenv("ECR_SOURCE_DIR", ECR_BUILT_SOURCE_DIR, 0);
#endif
}

} // namespace ecr_testing

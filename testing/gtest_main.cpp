// Test main for tests without widgets.
#include <gtest/gtest.h>

#include "testing/ctest_environment.h"

int main(int argc, char** argv)
{
    ecr_testing::useCTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Test main for widget tests: one QApplication for the whole run, on the
// offscreen platform unless the caller chose another.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/qt/qt_platform.h"
#include "testing/ctest_environment.h"

int main(int argc, char** argv)
{
    ecr_testing::useCTestEnvironment();
    QApplication application(argc, argv);
    platform::installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

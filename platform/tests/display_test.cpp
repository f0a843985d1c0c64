/*
 * Checks platform::chooseDisplay, which decides from the environment and the program's arguments
 * whether a Qt window system can be used, and whether an unattended run may be moved off screen by
 * setting QT_QPA_PLATFORM. The fixture starts each case with the four variables the decision reads
 * cleared, so results do not depend on the desktop the tests run on. choose() builds an argv the
 * way main receives it. Each case sets only the variables it needs, then checks both the returned
 * choice and the platform variable the decision may have written.
 */
#include "platform/display.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>

#include "platform/unique_fd.h"
#include "testing/environment_variable.h"
#include "testing/temp_folder.h"

namespace {

// The variables the decision reads, as a case sets them; restored afterwards.
class Display : public ::testing::Test {
protected:
    // Arguments are taken by value so the program name can be put in front and data() can hand out
    // writable char pointers, as argv needs; the pointers live as long as this copy, which
    // outlasts the call.
    static platform::DisplayChoice choose(bool unattended, std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.begin(), "program");
        std::vector<char*> pointers;
        for (auto& argument : arguments)
            pointers.push_back(argument.data());
        // argv ends with a null pointer that argc does not count, so the count is taken from
        // arguments, not from pointers.
        pointers.push_back(nullptr);
        return platform::chooseDisplay(static_cast<int>(arguments.size()), pointers.data(), unattended);
    }

    static std::string platformVariable()
    {
        const char* value = std::getenv("QT_QPA_PLATFORM");
        // Gives the literal "(unset)" for an absent variable, so an expectation can tell unset
        // from empty.
        return value != nullptr ? value : "(unset)";
    }

private:
    // Holding std::nullopt, each guard starts the case with its variable unset.
    ecr_testing::ScopedEnvironmentVariable m_platform {"QT_QPA_PLATFORM", std::nullopt};
    ecr_testing::ScopedEnvironmentVariable m_display {"DISPLAY", std::nullopt};
    ecr_testing::ScopedEnvironmentVariable m_waylandDisplay {"WAYLAND_DISPLAY", std::nullopt};
    ecr_testing::ScopedEnvironmentVariable m_runtimeDir {"XDG_RUNTIME_DIR", std::nullopt};
};

TEST_F(Display, WithoutAnyDisplayAnUnattendedRunGoesOffScreenAndAnAttendedOneIsRefused)
{
    // With neither DISPLAY nor WAYLAND_DISPLAY set, an attended run is refused with a reason that
    // names DISPLAY, and the platform variable is left alone.
    const auto attended = choose(false);
    EXPECT_FALSE(attended.usable);
    EXPECT_NE(attended.reason.find("DISPLAY"), std::string::npos) << attended.reason;
    EXPECT_EQ(platformVariable(), "(unset)");

    // The same situation unattended falls back to off-screen drawing and records that choice in
    // QT_QPA_PLATFORM.
    const auto unattended = choose(true);
    EXPECT_TRUE(unattended.usable);
    EXPECT_TRUE(unattended.offscreen);
    EXPECT_EQ(platformVariable(), "offscreen");
}

TEST_F(Display, AnUnreachableXDisplayIsNamed)
{
    // No X server listens on display 987 of this machine.
    ::setenv("DISPLAY", ":987", 1);
    const auto choice = choose(false);
    EXPECT_FALSE(choice.usable);
    EXPECT_NE(choice.reason.find(":987"), std::string::npos) << choice.reason;
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Naming xcb explicitly does not help, because the server still cannot be reached.
    EXPECT_FALSE(choose(false).usable);
}

TEST_F(Display, APlatformWithoutAWindowSystemIsTakenAsAsked)
{
    // Neither platform needs a window system, so even an attended run can use them, and the
    // variable keeps the value asked for.
    for (const char* asked : {"offscreen", "minimal"}) {
        ::setenv("QT_QPA_PLATFORM", asked, 1);
        const auto choice = choose(false);
        EXPECT_TRUE(choice.usable) << asked;
        EXPECT_TRUE(choice.offscreen) << asked;
        EXPECT_EQ(platformVariable(), asked);
    }
    ::unsetenv("QT_QPA_PLATFORM");
    // The -platform argument alone, with the variable unset, is honoured the same way.
    EXPECT_TRUE(choose(false, {"-platform", "offscreen"}).usable);
    // An explicit window system that is not there: the argument wins over
    // the variable, so even an unattended run cannot be moved off screen.
    const auto explicitX = choose(true, {"-platform", "xcb"});
    EXPECT_FALSE(explicitX.usable);
    EXPECT_EQ(platformVariable(), "(unset)");
}

TEST_F(Display, AWaylandDisplayCountsOnlyWhenItsSocketAnswers)
{
    ecr_testing::TempFolder runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", "wayland-test", 1);
    // The WAYLAND_DISPLAY name is looked for as a socket in XDG_RUNTIME_DIR; with nothing there,
    // the display does not count.
    EXPECT_FALSE(choose(false).usable);

    // A listening Unix socket at that path is enough; nothing ever accepts a connection on it.
    platform::UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string path = (runtime / "wayland-test").string();
    // sun_path has a fixed size and must keep room for the terminating zero, which the
    // zero-initialized address already holds after the copy.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener.get(), 1), 0);
    const auto choice = choose(false);
    EXPECT_TRUE(choice.usable) << choice.reason;
    // A reachable Wayland display is a real window system, so the run stays on screen.
    EXPECT_FALSE(choice.offscreen);
}

} // namespace

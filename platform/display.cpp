#include "platform/display.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/unique_fd.h"

namespace platform {
namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The platform asked for, "" when none: "-platform NAME" wins over
// QT_QPA_PLATFORM, as in Qt. Of a list ("wayland;xcb") the first counts,
// without its options ("xcb:option").
std::string requestedPlatform(int argc, char** argv)
{
    std::string name = environment("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            name = argv[i + 1];
    return name.substr(0, name.find_first_of(";:"));
}

bool connectsToSocket(const std::string& path)
{
    sockaddr_un address {};
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket.valid() && ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// The X server's own answer through libxcb, which Qt's X platform uses too:
// it covers the address, the server and the authorisation. Without libxcb
// only the presence of DISPLAY can be told.
bool xDisplayAnswers(const std::string& display)
{
    void* library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return true;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(::dlsym(library, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(::dlsym(library, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(::dlsym(library, "xcb_disconnect"));
    bool answers = true;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        void* connection = connect(display.c_str(), nullptr);
        answers = connection != nullptr && hasError(connection) == 0;
        if (connection != nullptr)
            disconnect(connection);
    }
    ::dlclose(library);
    return answers;
}

// Empty when the X display can be used, else why not.
std::string xProblem()
{
    const std::string display = environment("DISPLAY");
    if (display.empty())
        return "no display: DISPLAY is not set";
    if (!xDisplayAnswers(display))
        return "cannot open the display \"" + display + "\"";
    return {};
}

std::string waylandProblem()
{
    std::string display = environment("WAYLAND_DISPLAY");
    if (display.empty())
        return "no display: WAYLAND_DISPLAY is not set";
    if (display.front() != '/')
        display = environment("XDG_RUNTIME_DIR") + "/" + display;
    if (!connectsToSocket(display))
        return "cannot open the Wayland display \"" + display + "\"";
    return {};
}

// Empty when a window system the programs can use is reachable; system then
// names it for Qt ("" for a platform that needs none).
std::string displayProblem(const std::string& requested, std::string& system)
{
    system = requested == "xcb" || requested.starts_with("wayland") ? requested : "";
    if (requested == "xcb")
        return xProblem();
    if (requested.starts_with("wayland"))
        return waylandProblem();
    if (!requested.empty())
        return {};
    if (environment("DISPLAY").empty() && environment("WAYLAND_DISPLAY").empty())
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    const std::string problem = xProblem();
    if (problem.empty()) {
        system = "xcb";
        return {};
    }
    if (!environment("WAYLAND_DISPLAY").empty() && waylandProblem().empty()) {
        system = "wayland";
        return {};
    }
    return problem;
}

DisplayChoice decided(bool usable, bool offscreen, const std::string& reason)
{
    DisplayChoice choice;
    choice.usable = usable;
    choice.offscreen = offscreen;
    choice.reason = reason;
    return choice;
}

bool platformArgumentGiven(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

} // namespace

DisplayChoice chooseDisplay(int argc, char** argv, bool unattended)
{
    const std::string requested = requestedPlatform(argc, argv);
    std::string system;
    const std::string problem = displayProblem(requested, system);
    if (problem.empty()) {
        DisplayChoice choice = decided(true, requested == "offscreen" || requested == "minimal", {});
        // The display answered this probe, but Qt connects anew and may be
        // refused (a server that just went away, one that takes no more
        // clients): Qt then tries the off-screen platform instead of ending
        // the process, and confirmDisplay tells what became of the start.
        // An explicit "-platform" wins over the variable and is left alone.
        if (!system.empty() && !platformArgumentGiven(argc, argv)) {
            if (const char* value = std::getenv("QT_QPA_PLATFORM"); value != nullptr) {
                choice.platformVariable = value;
                if (!requested.empty()) // as asked, with its options
                    system = std::string(value).substr(0, std::string(value).find(';'));
            }
            ::setenv("QT_QPA_PLATFORM", (system + ";offscreen").c_str(), 1);
            choice.offscreenFallback = true;
            choice.unattended = unattended;
        }
        return choice;
    }
    if (!unattended)
        return decided(false, false, problem);
    // An explicit "-platform" would win over the variable; such a run asked
    // for that window system and gets the plain refusal.
    if (platformArgumentGiven(argc, argv))
        return decided(false, false, problem);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return decided(true, true, problem);
}

} // namespace platform

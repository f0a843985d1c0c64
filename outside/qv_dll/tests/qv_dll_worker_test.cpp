// The library's C functions with the real worker program. These tests
// create the transfer's named objects under their real names: they must not
// run beside another test that does (CTest lock ecr_named_objects, and
// named_objects_lock.h across test runs).
#include "outside/qv_dll/qv_dll.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "outside/qv_dll/timer_ticker.h"
#include "outside/regsim/pty_line.h"
#include "platform/serial_port.h"
#include "platform/window_messages.h"
#include "testing/environment_variable.h"
#include "testing/named_objects_lock.h"
#include "testing/unprivileged_user.h"
#include "transfer_worker/link/shared_objects.h"

namespace {

namespace fs = std::filesystem;
namespace link = transfer_worker::link;
using std::chrono::milliseconds;

// Waits (bounded) until done() holds.
template <typename Condition>
bool eventually(Condition done)
{
    for (int i = 0; i < 2000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return done();
}

// A ticker of the test's own at the library's tick: once it has ticked n
// more times, the library's would have too, however loaded the machine.
class TickClock {
public:
    TickClock() { m_ticker.setCounting(true); }
    bool awaitTicks(int n)
    {
        const int target = m_ticks.load() + n;
        return eventually([&] { return m_ticks.load() >= target; });
    }

private:
    std::atomic<int> m_ticks {0};
    qv_dll::TimerTicker m_ticker {qv_dll::tickFromEnvironment(), [this] { ++m_ticks; }};
};

std::int32_t awaitReturnCode()
{
    std::int32_t code = -1;
    eventually([&] { return (code = GetReturnCode()) != -1; });
    return code;
}

class QvDllWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "qv_dll_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        runtime = pattern;
        runtimeDir.emplace("XDG_RUNTIME_DIR", runtime.string());
        ecr_testing::holdNamedObjectsLock();
        ASSERT_EQ(InitQV(0), 0);
        auto opened = link::SharedObjects::open();
        ASSERT_TRUE(opened) << opened.error().message;
        objects = std::move(*opened);
        fields = objects->readManage();
    }

    void TearDown() override
    {
        objects.reset();
        EndQV();
        fs::remove_all(runtime);
    }

    // Ends the worker and starts a new one, which takes the environment the
    // test has set by now.
    void restartWorker()
    {
        objects.reset();
        EndQV();
        ASSERT_EQ(InitQV(0), 0);
        auto opened = link::SharedObjects::open();
        ASSERT_TRUE(opened) << opened.error().message;
        objects = std::move(*opened);
    }

    // Restarts the worker with COM1 on a pseudo-terminal of its own (held
    // in silentLine), which never raises DSR: a run opens it and waits there for
    // seconds, so a request made meanwhile meets the run still going.
    void restartWorkerOnASilentLine()
    {
        auto created = regsim::PtyLine::create();
        ASSERT_TRUE(created) << created.error().message;
        silentLine = std::move(*created);
        const ecr_testing::ScopedEnvironmentVariable port("ECR_COM1", silentLine->slavePath());
        restartWorker();
    }

    // SetCmdfnmShm's field for file: the path, a NUL, blanks.
    static std::string pathField(const fs::path& file)
    {
        return file.string() + '\0' + std::string(511 - file.string().size(), ' ');
    }

    std::string returnBlock()
    {
        std::int32_t status = 0;
        std::int32_t result = 0;
        objects->readReturnBlock(status, result);
        return std::to_string(status) + "," + std::to_string(result);
    }

    fs::path runtime;
    std::optional<ecr_testing::ScopedEnvironmentVariable> runtimeDir;
    std::unique_ptr<regsim::PtyLine> silentLine;
    std::unique_ptr<link::SharedObjects> objects;
    link::ManageFields fields;
};

TEST_F(QvDllWorker, InitStartsTheWorkerInTheCallersFolderAndFillsTheManageBlock)
{
    EXPECT_NE(fields.workerWindow, 0u);
    EXPECT_NE(fields.peerWindow, 0u);
    EXPECT_EQ(fields.peerPid, static_cast<std::uint32_t>(::getpid()));
    EXPECT_EQ(fields.notifyMode, 0u);
    EXPECT_EQ(objects->lineStatus(), link::LineDownStatus);
    const std::string worker = "/proc/" + std::to_string(fields.workerPid);
    EXPECT_EQ(fs::read_symlink(worker + "/exe").filename(), "QV_RS");
    EXPECT_EQ(fs::read_symlink(worker + "/cwd"), fs::read_symlink("/proc/self/exe").parent_path());
    EXPECT_EQ(fields.workerWindow >> 8, fields.workerPid);
    EXPECT_EQ(InitQV(0), 0) << "a second InitQV keeps the running worker";
    EXPECT_EQ(objects->readManage().workerPid, fields.workerPid);
}

// A worker whose caller was killed while it started opens the objects by
// name after the next caller has made them, and registers its window there.
TEST_F(QvDllWorker, AWindowRegisteredByAnotherCallersWorkerIsNotTaken)
{
    objects.reset();
    EndQV();
    const std::uint32_t foreign = (static_cast<std::uint32_t>(::getppid()) << 8) | 1;
    std::atomic<bool> done {false};
    std::thread otherWorker([&] {
        while (!done) {
            if (auto opened = link::SharedObjects::open()) {
                (*opened)->writeWorkerWindow(foreign);
                return;
            }
            std::this_thread::yield();
        }
    });
    const std::int32_t started = InitQV(0);
    done = true;
    otherWorker.join();
    ASSERT_EQ(started, 0);
    auto opened = link::SharedObjects::open();
    ASSERT_TRUE(opened) << opened.error().message;
    objects = std::move(*opened);
    ASSERT_EQ(CnvDataLoad(), 0);
    EXPECT_EQ(awaitReturnCode(), 60) << "the worker answers: the test's folder holds no tables";
}

TEST_F(QvDllWorker, AWorkerStartedFromAThreadThatEndsServesTheProcessOn)
{
    objects.reset();
    EndQV();
    std::int32_t started = -1;
    std::thread([&started] { started = InitQV(0); }).join();
    ASSERT_EQ(started, 0);
    auto opened = link::SharedObjects::open();
    ASSERT_TRUE(opened) << opened.error().message;
    objects = std::move(*opened);
    const pid_t worker = static_cast<pid_t>(objects->readManage().workerPid);
    for (int request = 0; request < 2; ++request) {
        ASSERT_EQ(CnvDataLoad(), 0);
        EXPECT_EQ(awaitReturnCode(), 60) << "the worker answers: the test's folder holds no tables";
    }
    EXPECT_EQ(::kill(worker, 0), 0) << "the worker ended with the thread";
}

TEST_F(QvDllWorker, EndStopsTheWorkerAndRemovesTheObjects)
{
    const pid_t worker = static_cast<pid_t>(fields.workerPid);
    objects.reset();
    EndQV();
    EXPECT_NE(::kill(worker, 0), 0);
    auto reopened = link::SharedObjects::open();
    ASSERT_FALSE(reopened);
    EXPECT_EQ(reopened.error().code, -11);
    EXPECT_EQ(GetReturnCode(), 108);
}

TEST_F(QvDllWorker, ATableLoadNeverShowsTheInitialZeroAsItsResult)
{
    ASSERT_EQ(returnBlock(), "0,0");
    ASSERT_EQ(CnvDataLoad(), 0);
    EXPECT_NE(GetReturnCode(), 0);
    EXPECT_EQ(awaitReturnCode(), 60) << "the test's folder holds no tables";
}

TEST_F(QvDllWorker, ARunRequestIsBusyUntilTheWorkerAnswersIt)
{
    ASSERT_EQ(CnvDataLoad(), 0);
    ASSERT_EQ(awaitReturnCode(), 60);
    const std::string path = (runtime / "MISSING.CMD").string();
    std::string field = path + '\0';
    field.resize(512, ' ');
    SetCmdfnmShm(field.c_str(), 0);
    EXPECT_NE(GetReturnCode(), 60) << "the last request's result is not this one's";
    EXPECT_EQ(awaitReturnCode(), 2);
    EXPECT_EQ(objects->readManage().commandFileName, path);
    EXPECT_EQ(objects->readManage().lineOpenFlag, 0u);
}

TEST_F(QvDllWorker, APathTheFieldCannotHoldIsRefused)
{
    const std::string fits = "/" + std::string(254, 'a');
    const std::string tooLong = fits + "b";
    EXPECT_EQ(SetCmdfnmShm(tooLong.c_str(), 0), 2);
    EXPECT_EQ(GetReturnCode(), 2);
    EXPECT_EQ(objects->readManage().commandFileName, "");

    SetCmdfnmShm(fits.c_str(), 0);
    EXPECT_EQ(objects->readManage().commandFileName, fits);
    EXPECT_EQ(awaitReturnCode(), 2);
}

TEST_F(QvDllWorker, AStopRightAfterTheRunRequestEndsThatRunWith36)
{
    // A line that exists and never answers: the run opens it and waits for
    // a DSR that never comes (the settling second and timer 3), so the stop
    // is seen there however late the worker gets to the first line. A port
    // that cannot be opened would end the run before the stop is written.
    restartWorkerOnASilentLine();
    if (HasFatalFailure())
        return;
    const fs::path file = runtime / "STOP.CMD";
    // Its log goes to the test's folder, not the worker's (the build's).
    std::ofstream(file) << "1,1,0,1,RUN," << runtime.string() << "\r\n/93-00/\r\n";
    const std::string field = pathField(file);
    SetCtrlBreak(); // an earlier run's stop: this request clears it
    ASSERT_EQ(SetCmdfnmShm(field.c_str(), 0), 0);
    ASSERT_EQ(SetCtrlBreak(), 0);
    EXPECT_EQ(awaitReturnCode(), 36);

    ASSERT_EQ(SetCmdfnmShm(field.c_str(), 0), 0);
    EXPECT_NE(awaitReturnCode(), 36) << "the next request is not stopped by the last one's stop";
}

// The worker has one return block for the process: a request of a second
// thread while the first's runs is refused before it writes anything, and
// each thread is told its own request's result, never the other's.
TEST_F(QvDllWorker, ASecondThreadsRequestWhileOneRunsIsRefusedAndEachIsToldItsOwn)
{
    restartWorkerOnASilentLine();
    if (HasFatalFailure())
        return;
    const fs::path first = runtime / "FIRST.CMD";
    std::ofstream(first) << "1,1,0,1,RUN," << runtime.string() << "\r\n/93-00/\r\n";
    ASSERT_EQ(SetCmdfnmShm(pathField(first).c_str(), 0), 0);

    std::int32_t refusedRun = 0;
    std::int32_t refusedLoad = 0;
    std::int32_t toldOther = 0;
    std::thread([&] {
        refusedRun = SetCmdfnmShm(pathField(runtime / "MISSING.CMD").c_str(), 0);
        refusedLoad = CnvDataLoad();
        toldOther = GetReturnCode();
    }).join();
    EXPECT_EQ(refusedRun, 108);
    EXPECT_EQ(refusedLoad, 108);
    EXPECT_EQ(toldOther, 108);
    EXPECT_EQ(objects->readManage().commandFileName, first.string()) << "the refused request wrote its path";
    EXPECT_EQ(GetReturnCode(), -1) << "the first run goes on";
    ASSERT_EQ(SetCtrlBreak(), 0);
    EXPECT_EQ(awaitReturnCode(), 36);

    // Once the first is answered, the other thread's request runs; each
    // thread is then told its own last result.
    std::int32_t otherResult = 0;
    std::thread([&] {
        if (SetCmdfnmShm(pathField(runtime / "MISSING.CMD").c_str(), 0) == 0)
            otherResult = awaitReturnCode();
    }).join();
    EXPECT_EQ(otherResult, 2);
    EXPECT_EQ(GetReturnCode(), 36);
}

// The worker's waits on the line end when the library wakes them: the
// worker holds the library's wake event under the number its environment
// names, whatever the caller's own environment held under that name.
TEST_F(QvDllWorker, TheWorkerInheritsTheLibrarysWakeEvent)
{
    {
        const ecr_testing::ScopedEnvironmentVariable wake(link::WakeEventVariable, "0");
        restartWorker();
    }
    if (HasFatalFailure())
        return;
    const std::string worker = "/proc/" + std::to_string(objects->readManage().workerPid);

    std::ifstream environ(worker + "/environ", std::ios::binary);
    const std::string prefix = std::string(link::WakeEventVariable) + "=";
    std::vector<std::string> named;
    for (std::string entry; std::getline(environ, entry, '\0');) {
        if (entry.rfind(prefix, 0) == 0)
            named.push_back(entry.substr(prefix.size()));
    }
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0], "0");
    EXPECT_EQ(fs::read_symlink(worker + "/fd/" + named[0]).string(), "anon_inode:[eventfd]");
}

TEST_F(QvDllWorker, TheSettersWriteTheirFields)
{
    EXPECT_EQ(SetHwndShm(0, 0x12345), 0);
    EXPECT_EQ(SetCtrlBreak(), 0);
    EXPECT_EQ(SetMMPidShm(4321), 0);
    const link::ManageFields written = objects->readManage();
    EXPECT_EQ(written.statusWindow, 0x12345u);
    EXPECT_EQ(written.abortRequest, link::StopRequest);
    EXPECT_EQ(written.portOwnerPid, 4321u);
}

TEST_F(QvDllWorker, TimersAreCountedOnlyBetweenTimerStartAndTimerEnd)
{
    objects->armTimer(3, 3);
    ASSERT_TRUE(platform::postMessage(fields.peerWindow, {link::message::TimerStart, 0, 0}));
    EXPECT_TRUE(eventually([&] { return !objects->timerRuns(3); }));
    EXPECT_EQ(objects->readValue(link::object::TimerCount1 + 2), 0u);

    TickClock clock;
    ASSERT_TRUE(platform::postMessage(fields.peerWindow, {link::message::TimerEnd, 0, 0}));
    ASSERT_TRUE(clock.awaitTicks(10)); // lets the end arrive before the new count
    objects->armTimer(2, 2);
    ASSERT_TRUE(clock.awaitTicks(20));
    EXPECT_TRUE(objects->timerRuns(2));
    EXPECT_EQ(objects->readValue(link::object::TimerCount1 + 1), 2u);
}

TEST_F(QvDllWorker, AWorkerThatEndsWhileBusyGivesTheLibrarysFailure)
{
    objects->writeReturnBlock(1, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(fields.workerPid), SIGKILL), 0);
    EXPECT_EQ(awaitReturnCode(), 108);
    EXPECT_EQ(CnvDataLoad(), 108);
    EXPECT_EQ(GetReturnCode(), 108);
}

// How many descriptors of this process are open on path.
int descriptorsOn(const fs::path& path)
{
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        if (fs::read_symlink(entry.path(), linkError) == path)
            ++count;
    }
    return count;
}

TEST_F(QvDllWorker, AWorkerKilledOnTheLineLeavesItFreeOnceItsEndIsSeen)
{
    auto line = regsim::PtyLine::create();
    ASSERT_TRUE(line) << line.error().message;
    (*line)->setLines(platform::modem::Dsr | platform::modem::Cts | platform::modem::Carrier, true);
    {
        const ecr_testing::ScopedEnvironmentVariable port("ECR_COM1", (*line)->slavePath());
        restartWorker();
    }
    if (HasFatalFailure())
        return;
    const fs::path file = runtime / "KILL.CMD";
    std::ofstream(file) << "1,1,0,1,RUN\r\n/30-00/\r\n";
    const std::string field = file.string() + '\0' + std::string(511 - file.string().size(), ' ');
    ASSERT_EQ(SetCmdfnmShm(field.c_str(), 0), 0);
    // The line is up once the library holds its copy of the port beside the
    // simulator's own descriptor; the register never answers the connect.
    ASSERT_TRUE(eventually([&] { return descriptorsOn((*line)->slavePath()) == 2; }));

    ASSERT_EQ(::kill(static_cast<pid_t>(objects->readManage().workerPid), SIGKILL), 0);
    EXPECT_EQ(awaitReturnCode(), 108);

    EXPECT_EQ(descriptorsOn((*line)->slavePath()), 1);
    int exclusive = -1;
    const int fd = ::open((*line)->slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "the line stayed exclusive";
    EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
    ::close(fd);
    EXPECT_EQ(exclusive, 0);
}

TEST_F(QvDllWorker, ObjectsAndSocketsArePrivateToTheUser)
{
    // They live in the user's runtime folder, where no other user can take
    // their names first.
    for (const char* name : {"PrvaneManageObject", "PrvaneReturnMutex", "PrvaneCallerHold"}) {
        struct stat info {};
        const fs::path path = runtime / "ecr" / name;
        ASSERT_EQ(::lstat(path.c_str(), &info), 0) << path;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << path;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
        EXPECT_EQ(info.st_uid, ::geteuid());
    }
    struct stat folder {};
    ASSERT_EQ(::stat((runtime / "ecr").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    auto socket = platform::windowSocketPath(fields.workerWindow);
    ASSERT_TRUE(socket);
    EXPECT_TRUE(fs::exists(*socket));
    EXPECT_EQ(socket->parent_path(), runtime / "ecr");
}

TEST(QvDllRefusals, NoExceptionLeavesTheLibraryWhenNoThreadCanBeHad)
{
    ecr_testing::asUnprivilegedUser([] {
        std::string pattern = (fs::temp_directory_path() / "qv_dll_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        const ecr_testing::ScopedEnvironmentVariable runtimeDir("XDG_RUNTIME_DIR", pattern);
        ecr_testing::holdNamedObjectsLock();

        rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_NPROC, &old), 0);
        rlimit none = old;
        none.rlim_cur = 0;
        ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &none), 0);
        ::testing::internal::CaptureStderr();
        const std::int32_t started = InitQV(0); // would end the process if a thread's exception crossed
        const std::string told = ::testing::internal::GetCapturedStderr();
        ::setrlimit(RLIMIT_NPROC, &old);

        EXPECT_NE(started, 0);
        EXPECT_NE(told.find("InitQV failed"), std::string::npos) << told;
        EXPECT_EQ(InitQV(0), 0) << "a later InitQV starts afresh";
        EndQV();
        fs::remove_all(pattern);
    });
}

TEST(QvDllRefusals, ARefusedRuntimeFolderIsNamedWithItsReason)
{
    std::string pattern = (fs::temp_directory_path() / "qv_dll_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path runtime = pattern;
    fs::create_directory(runtime / "elsewhere");
    fs::create_directory_symlink(runtime / "elsewhere", runtime / "ecr");
    const ecr_testing::ScopedEnvironmentVariable runtimeDir("XDG_RUNTIME_DIR", runtime.string());
    ecr_testing::holdNamedObjectsLock();

    ::testing::internal::CaptureStderr();
    const std::int32_t started = InitQV(0);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EndQV();
    fs::remove_all(runtime);

    EXPECT_EQ(started, 1);
    EXPECT_NE(told.find("the runtime folder " + (runtime / "ecr").string() + " is a symbolic link"), std::string::npos)
        << told;
}

} // namespace

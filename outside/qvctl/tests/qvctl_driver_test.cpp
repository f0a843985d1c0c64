#include "outside/qvctl/qvctl_driver.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qvctl {
namespace {

// The library as a script: the answers each function gives in turn (the
// last one repeats), and the calls made, in order.
struct FakeLibrary {
    std::int32_t init = 0;
    // The answers to GetReturnCode, in turn. The first poll answers the table load and later polls
    // answer each file's run. As the tests below show, -1 means the step has not finished yet.
    std::deque<std::int32_t> returnCodes {0};
    std::deque<std::int32_t> connects {0};
    std::int32_t open = 0;
    std::vector<std::string> calls;

    // Returns the front answer but pops it only while another one remains, so the last answer
    // repeats forever: {-1} answers -1 on every poll. The deque must never be empty, because
    // front() is called unchecked.
    static std::int32_t next(std::deque<std::int32_t>& answers)
    {
        const std::int32_t answer = answers.front();
        if (answers.size() > 1)
            answers.pop_front();
        return answer;
    }

    // The lambdas capture this, so the FakeLibrary must outlive the returned QvFunctions and every
    // drive call that uses them.
    QvFunctions functions()
    {
        QvFunctions f;
        f.InitQV = [this](std::int16_t) { calls.push_back("InitQV"); return init; };
        f.EndQV = [this] { calls.push_back("EndQV"); return 0; };
        f.CnvDataLoad = [this] { calls.push_back("CnvDataLoad"); return 0; };
        f.GetReturnCode = [this] { return next(returnCodes); };
        f.SetHwndShm = [this](std::int32_t, std::int32_t) { calls.push_back("SetHwndShm"); return 0; };
        f.SetCmdfnmShm = [this](const char* field, std::int16_t mode) {
            calls.push_back("SetCmdfnmShm(" + std::string(field) + "," + std::to_string(mode) + ")");
            return 0;
        };
        f.SetCtrlBreak = [this] { calls.push_back("SetCtrlBreak"); return 0; };
        f.OpenComm = [this](const char* path) { calls.push_back("OpenComm(" + std::string(path) + ")"); return open; };
        f.SendModem = [this](const char* text) { calls.push_back("SendModem(" + std::string(text) + ")"); return 0; };
        f.ChkConnect = [this] { return next(connects); };
        f.SetHcomShm = [this] { calls.push_back("SetHcomShm"); return 0; };
        f.SetMMPidShm = [this](std::int32_t pid) {
            // Logs only whether the pid is this process, so the expected list does not depend on
            // the pid of the run.
            calls.push_back(pid == ::getpid() ? "SetMMPidShm(self)" : "SetMMPidShm(other)");
            return 0;
        };
        f.CloseComm = [this] { calls.push_back("CloseComm"); return 0; };
        return f;
    }
};

const Timing Fast {std::chrono::milliseconds(1), std::chrono::milliseconds(30), std::chrono::milliseconds(30)};

TEST(QvctlDriver, RunsEachFileAfterTheTableLoadAndEndsTheLibrary)
{
    FakeLibrary library;
    // Traced: -1 then 0 for the table load; A gets -1, -1, 36, giving 36; B gets -1, 0, giving 0.
    // Hence the results {36, 0}.
    library.returnCodes = {-1, 0, -1, -1, 36, -1, 0};
    std::atomic<bool> stop {false};
    const auto results = drive(library.functions(), {{"/a/A.CMD", "/a/B.CMD"}, std::nullopt}, stop, Fast);
    EXPECT_EQ(results, (std::vector<int>{36, 0}));
    EXPECT_EQ(library.calls, (std::vector<std::string>{"InitQV", "CnvDataLoad", "SetHwndShm", "SetCmdfnmShm(/a/A.CMD,0)",
                                                       "SetHwndShm", "SetCmdfnmShm(/a/B.CMD,0)", "EndQV"}));
}

TEST(QvctlDriver, ReportsWhatTheCommandSenderWouldShowBeforeARun)
{
    std::atomic<bool> stop {false};
    FakeLibrary notStarted;
    // A nonzero InitQV answer becomes 108 for the file, and no table load is logged.
    notStarted.init = 3;
    EXPECT_EQ(drive(notStarted.functions(), {{"/a/A.CMD"}, std::nullopt}, stop, Fast), std::vector<int>{108});

    FakeLibrary noTables;
    // The table load ends with 60 instead of 0. Drive reports 60 for the file and still calls
    // EndQV.
    noTables.returnCodes = {-1, 60};
    EXPECT_EQ(drive(noTables.functions(), {{"/a/A.CMD"}, std::nullopt}, stop, Fast), std::vector<int>{60});
    EXPECT_EQ(noTables.calls.back(), "EndQV");

    FakeLibrary stillLoading;
    // Because -1 repeats, the table load never finishes and drive gives up with 109.
    stillLoading.returnCodes = {-1};
    EXPECT_EQ(drive(stillLoading.functions(), {{"/a/A.CMD"}, std::nullopt}, stop, Fast), std::vector<int>{109});
}

TEST(QvctlDriver, ADialledRunHandsTheLineOverAndClosesItAfterwards)
{
    FakeLibrary library;
    // ChkConnect answers pending twice before connecting. Return code 0 is the table load, then
    // the run answers -1 and then 0. A dialled run passes mode 1 to SetCmdfnmShm, where the
    // undialled runs above pass 0.
    library.connects = {-1, -1, 0};
    library.returnCodes = {0, -1, 0};
    std::atomic<bool> stop {false};
    EXPECT_EQ(drive(library.functions(), {{"/a/A.CMD"}, "5551234"}, stop, Fast), std::vector<int>{0});
    EXPECT_EQ(library.calls,
              (std::vector<std::string>{"InitQV", "CnvDataLoad", "OpenComm(/a/A.CMD)", "SendModem(ATDT5551234\r)",
                                        "SetHcomShm", "SetMMPidShm(self)", "SetHwndShm", "SetCmdfnmShm(/a/A.CMD,1)",
                                        "CloseComm", "EndQV"}));
}

TEST(QvctlDriver, AFailedCallHangsUpAndRunsNothing)
{
    std::atomic<bool> stop {false};
    FakeLibrary busy;
    // A connect answer of 2 after one pending poll gives 180, a hang-up with ATH0 and no
    // SetCmdfnmShm. The line is still closed.
    busy.connects = {-1, 2};
    EXPECT_EQ(drive(busy.functions(), {{"/a/A.CMD"}, "1"}, stop, Fast), std::vector<int>{180});
    EXPECT_EQ(busy.calls, (std::vector<std::string>{"InitQV", "CnvDataLoad", "OpenComm(/a/A.CMD)", "SendModem(ATDT1\r)",
                                                    "SendModem(ATH0\r)", "CloseComm", "EndQV"}));

    FakeLibrary silent;
    // Here ChkConnect never leaves -1, which ends as 114.
    silent.connects = {-1};
    EXPECT_EQ(drive(silent.functions(), {{"/a/A.CMD"}, "1"}, stop, Fast), std::vector<int>{114});

    FakeLibrary noLine;
    // A nonzero OpenComm answer gives 112.
    noLine.open = 71;
    EXPECT_EQ(drive(noLine.functions(), {{"/a/A.CMD"}, "1"}, stop, Fast), std::vector<int>{112});
}

TEST(QvctlDriver, AStopAsksOnceAwaitsTheRunsResultAndStartsNoFurtherFile)
{
    FakeLibrary library;
    library.returnCodes = {0, -1, -1, -1, 36, 0};
    std::atomic<bool> stop {false};
    QvFunctions functions = library.functions();
    int polls = 0;
    // Poll 1 answers the table load with 0 and poll 2 is A's first -1. Poll 3 raises stop in the
    // middle of A's run. Drive then waits for A's own 36, asks SetCtrlBreak once, and reports 36
    // for B and C as well, without starting either.
    functions.GetReturnCode = [&, poll = functions.GetReturnCode] {
        if (++polls == 3) // during the first file's run
            stop.store(true);
        return poll();
    };
    EXPECT_EQ(drive(functions, {{"/a/A.CMD", "/a/B.CMD", "/a/C.CMD"}, std::nullopt}, stop, Fast),
              (std::vector<int>{36, 36, 36}));
    EXPECT_EQ(std::count(library.calls.begin(), library.calls.end(), "SetCtrlBreak"), 1);
    EXPECT_EQ(std::count(library.calls.begin(), library.calls.end(), "SetCmdfnmShm(/a/A.CMD,0)"), 1);
    EXPECT_EQ(std::count_if(library.calls.begin(), library.calls.end(),
                            [](const std::string& call) { return call.starts_with("SetCmdfnmShm"); }),
              1)
        << "the files after the stop are not started";
    EXPECT_EQ(library.calls.back(), "EndQV");
}

TEST(QvctlArguments, TakesFilesAndOneDialNumber)
{
    // The relative file is made absolute, and the absolute one stays as given.
    auto request = parseArguments({"run", "/x/A.CMD", "rel/B.CMD"});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->files.front(), "/x/A.CMD");
    EXPECT_TRUE(std::filesystem::path(request->files.back()).is_absolute());
    EXPECT_FALSE(request->dialNumber);

    auto dialled = parseArguments({"run", "/x/A.CMD", "--dial", "5551234"});
    ASSERT_TRUE(dialled);
    EXPECT_EQ(dialled->dialNumber, "5551234");
    // 32 digits are accepted, while the 300 digits below are refused.
    EXPECT_TRUE(parseArguments({"run", "/x/A.CMD", "--dial", std::string(32, '5')})) << "the longest number";

    // Refused cases: no arguments, a wrong verb, no file, --dial without a number, two files with
    // a dial number, an unknown option, and dial numbers that are empty, blank, hold a carriage
    // return, consist of ",,W" or are 300 digits long.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {}, {"send", "A"}, {"run"}, {"run", "A", "--dial"}, {"run", "A", "B", "--dial", "1"},
             {"run", "-x", "A"}, {"run", "A", "--dial", "1\rATZ"},
             {"run", "A", "--dial", ""}, {"run", "A", "--dial", "   "}, {"run", "A", "--dial", ",,W"},
             {"run", "A", "--dial", std::string(300, '5')}})
        EXPECT_FALSE(parseArguments(bad));
}

TEST(QvctlArguments, ThePathFieldIsThePathANulAndBlanks)
{
    // The field is 512 bytes long: the 8 characters of the path, a NUL at index 8, and blanks from
    // index 9 to the end.
    const std::string field = pathField("/a/B.CMD");
    ASSERT_EQ(field.size(), 512u);
    EXPECT_EQ(field.substr(0, 9), std::string("/a/B.CMD\0", 9));
    EXPECT_EQ(field.find_first_not_of(' ', 9), std::string::npos);
}

} // namespace
} // namespace qvctl

/*
 * Drives one qvctl request through a table of library functions. drive starts the library with
 * InitQV and loads the conversion tables by polling GetReturnCode. For a dialled request it then
 * opens the line and waits on ChkConnect. After that it hands each command file to the worker
 * through SetCmdfnmShm and polls for that file's result. Every wait polls at Timing::poll, and the
 * waits before a run give up at their limits with a shown:: message number. The stop flag is only
 * read: the running file gets one SetCtrlBreak, and files not yet started get StopResult.
 */
#include "outside/qvctl/qvctl_driver.h"

#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "outside/qv_dll/qv_dll.h"
#include "platform/dial_string.h"

namespace qvctl {
namespace {

// Width of the SetCmdfnmShm field; pathField keeps at most 511 path bytes so the NUL always fits
// inside it.
constexpr std::size_t PathFieldSize = 512;
// GetReturnCode and ChkConnect answer -1 while the awaited step still goes on; any other value
// ends the wait.
constexpr std::int32_t Waiting = -1;
// The run result of a stop request.
constexpr int StopResult = 36;

platform::Error usage()
{
    // Code 2 is the usage error code that parseArguments promises in its header.
    return platform::Error{2, "usage: qvctl run FILE... [--dial NUMBER] (one FILE with --dial)", 0};
}

// The table load, as the command sender's first activation makes it.
int loadTables(const QvFunctions& library, const Timing& timing)
{
    // CnvDataLoad's own return value is not looked at; the outcome comes only through
    // GetReturnCode.
    library.CnvDataLoad();
    const auto deadline = std::chrono::steady_clock::now() + timing.tableLimit;
    for (;;) {
        const std::int32_t result = library.GetReturnCode();
        if (result != Waiting)
            return result;
        // The deadline is checked only after a poll, so a result that arrives at the limit still
        // counts; with the defaults of 30000 ms and 20 ms this is about 1500 polls.
        if (std::chrono::steady_clock::now() >= deadline)
            return shown::TablesBusy;
        std::this_thread::sleep_for(timing.poll);
    }
}

// Opens the line and dials; 0 once connected.
int dial(const QvFunctions& library, const std::string& file, const std::string& number, const Timing& timing)
{
    if (library.OpenComm(file.c_str()) != 0)
        return shown::LineNotOpened;
    // parseArguments has already checked the number with dialNumberFault, so it cannot carry a CR
    // of its own; 5551234 gives ATDT5551234 and a CR.
    const std::string command = "ATDT" + number + "\r";
    if (library.SendModem(command.c_str()) != 0) {
        library.CloseComm();
        return shown::ModemFailed;
    }
    const auto deadline = std::chrono::steady_clock::now() + timing.dialLimit;
    for (;;) {
        const std::int32_t answer = library.ChkConnect();
        if (answer == 0)
            break;
        const bool late = std::chrono::steady_clock::now() >= deadline;
        // An answer other than 0 or -1 is a modem refusal (180), and a timeout while still waiting
        // is 114. Either way the modem is hung up and the line closed before returning.
        if (answer != Waiting || late) {
            library.SendModem("ATH0\r");
            library.CloseComm();
            return answer != Waiting ? shown::ModemFailed : shown::NoConnection;
        }
        std::this_thread::sleep_for(timing.poll);
    }
    // Reached only once connected; every failed dial returns before these calls.
    library.SetHcomShm();
    library.SetMMPidShm(static_cast<std::int32_t>(::getpid()));
    return 0;
}

int runFile(const QvFunctions& library, const std::string& file, std::int16_t mode, const std::atomic<bool>& stop,
            const Timing& timing)
{
    library.SetHwndShm(0, 0); // no window of ours receives table-load reports
    const std::string field = pathField(file);
    library.SetCmdfnmShm(field.c_str(), mode);
    bool stopAsked = false;
    for (;;) {
        const std::int32_t result = library.GetReturnCode();
        if (result != Waiting)
            return result;
        // stopAsked sends SetCtrlBreak only once, and the loop keeps waiting, so the run's own
        // answer to the break becomes the file's result.
        if (stop.load() && !stopAsked) {
            library.SetCtrlBreak();
            stopAsked = true;
        }
        std::this_thread::sleep_for(timing.poll);
    }
}

} // namespace

std::string pathField(const std::string& path)
{
    // A 600-byte path keeps its first 511 bytes, and the NUL makes 512 with no blanks; a 10-byte
    // path gets its NUL at index 10, then 501 blanks.
    std::string field = path.substr(0, PathFieldSize - 1);
    field.push_back('\0');
    field.resize(PathFieldSize, ' ');
    return field;
}

platform::Result<Request> parseArguments(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0] != "run")
        return usage();
    Request request;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--dial") {
            // A second --dial, or --dial as the last argument, is a usage error.
            if (i + 1 >= arguments.size() || request.dialNumber)
                return usage();
            request.dialNumber = arguments[++i];
            // Checked before the line opens: a CR in it would end the dial
            // command and give the modem another, an empty one would dial
            // nobody and be taken for a call.
            if (auto fault = platform::dialNumberFault(*request.dialNumber))
                return platform::Error{2, "qvctl: " + *fault, 0};
            continue;
        }
        // Any other argument starting with '-' is refused; the message shows the ./ form that
        // would name such a file.
        if (!arguments[i].empty() && arguments[i][0] == '-')
            return platform::Error{2, "qvctl: unknown option " + arguments[i] + " (a file of that name: ./" +
                                          arguments[i] + ")", 0};
        std::error_code error;
        // absolute with an error_code does not throw; on failure it yields an empty path, and that
        // is what is stored.
        request.files.push_back(std::filesystem::absolute(arguments[i], error).string());
    }
    // At least one file is needed, and dialling takes exactly one.
    if (request.files.empty() || (request.dialNumber && request.files.size() != 1))
        return usage();
    return request;
}

std::vector<int> drive(const QvFunctions& library, const Request& request, const std::atomic<bool>& stop,
                       const Timing& timing)
{
    // A failed start returns only 108, without the table load or EndQV.
    if (const std::int32_t started = library.InitQV(0); started != 0) {
        std::fprintf(stderr, "qvctl: the communication library did not start (InitQV %d)\n", started);
        return {shown::LibraryFailed};
    }
    std::vector<int> results;
    const int tables = loadTables(library, timing);
    std::int16_t mode = 0;
    if (tables != 0) {
        results.push_back(tables);
    } else if (request.dialNumber) {
        const int dialled = dial(library, request.files.front(), *request.dialNumber, timing);
        if (dialled != 0)
            results.push_back(dialled);
        // mode 1 marks a dialled line for SetCmdfnmShm and for the CloseComm below; after a failed
        // dial results is not empty, so neither is reached.
        mode = 1;
    }
    if (results.empty()) {
        // After a stop the files left are not started: each is reported
        // as stopped.
        for (const std::string& file : request.files)
            results.push_back(stop.load() ? StopResult : runFile(library, file, mode, stop, timing));
        if (mode == 1)
            library.CloseComm();
    }
    // Every path past a successful InitQV ends here, a failed table load or dial included.
    library.EndQV();
    return results;
}

QvFunctions libraryFunctions()
{
    // The braces fill QvFunctions by aggregate initialisation, so their order must follow the
    // struct's member order.
    return QvFunctions{InitQV,       EndQV,       CnvDataLoad, GetReturnCode, SetHwndShm, SetCmdfnmShm, SetCtrlBreak,
                       OpenComm,     SendModem,   ChkConnect,  SetHcomShm,    SetMMPidShm, CloseComm};
}

} // namespace qvctl

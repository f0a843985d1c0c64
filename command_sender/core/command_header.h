#pragma once
// The header line of the command files the command sender builds itself:
// terminal number, port, baud index, duplex index and log-file path, from the
// serial settings and the log-file path of the settings file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "command_sender/core/sys_sub.h"
#include "platform/result.h"

namespace command_sender {

// The option indexes the serial settings window stores: ComPortIdx 0 or 1
// (COM1, COM2), DataRateIdx 0 to 4 (38400 to 1200 bit/s), DuplexTypeIdx 0
// half, 1 full duplex.
struct SerialIndexes {
    std::int16_t ComPortIdx = 0;
    std::int16_t DuplexTypeIdx = 0;
    std::int32_t DataRateIdx = 0;
};

// Reads DuplexTypeIdx, ComPortIdx and DataRateIdx in this order (default "1",
// 128 characters), storing each as soon as it is read. A missing key shows
// message 101 naming it, titled title, and gives false; values read before it stay. A
// value that is no number is a run-time error.
platform::Result<bool> ReadSerialSettings(const SysSub& sys, SerialIndexes& out, std::string_view title);

// "000000,2,2,0,C:\LOG\A.LOG": terminal number, ComPortIdx + 1, DataRateIdx,
// DuplexTypeIdx and the log-file path joined by ",".
std::string commandFileHeader(std::string_view terminalNumber, const SerialIndexes& serial,
                              std::string_view logFilePath);

// A log-file path holding ".." anywhere becomes the program folder followed
// by the path from its third character on; others stay. Nothing when the
// path holds no "..".
std::optional<std::string> rewrittenLogFilePath(std::string_view value, const std::filesystem::path& programFolder);

// Stores path in LogFilePath of "Wizard comm Information", in a field of
// 256 characters. A failed write shows message 106 titled title: false.
bool WriteLogFilePath(const SysSub& sys, std::string_view path, std::string_view title);

struct HeaderSettings {
    SerialIndexes serial;
    std::string logFilePath;
};

// What every header the command sender writes needs: LogFilePath (a path
// with ".." rewritten and stored back) and the serial settings. On failure
// the failing step has shown its own message, then message 101 follows (a
// run-time error shows message 0 instead); nothing is returned.
std::optional<HeaderSettings> readHeaderSettings(const SysSub& sys, std::string_view title);

} // namespace command_sender

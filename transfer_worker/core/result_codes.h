#pragma once
// The worker's run results. Every operation returns one of these small
// integers (0 success); the command sender shows a result up to 100 as its
// message of that number and larger ones as one general message.
namespace transfer_worker::result {

inline constexpr int Success = 0;
// Malformed header or command line, argument over 255 characters, working
// folder not entered.
inline constexpr int Malformed = 1;
inline constexpr int CommandFileMissing = 2;
inline constexpr int DescriptorFile = 3;
// Copy into or out of the working folder, the text file of a send, or the
// converter's text-side file.
inline constexpr int TextSideFile = 4;
// A register-side work file, or the converter's register-side file.
inline constexpr int RegisterSideFile = 5;
inline constexpr int LogFile = 6;
inline constexpr int LogoPicture = 7;

// Record converter.
inline constexpr int InputTooShort = 12;
inline constexpr int BadExpressionCharacter = 13;
inline constexpr int NoConversionRecord = 14;
inline constexpr int UnbalancedParentheses = 15;

// Transfers and link.
inline constexpr int UnexpectedEnd = 21;
inline constexpr int HeaderLength = 22;
inline constexpr int HeaderContent = 23;
inline constexpr int LinkStatus2 = 31;
inline constexpr int LinkStatus3 = 32;
inline constexpr int CarrierStayed = 33;
inline constexpr int CtsMissing = 34;
inline constexpr int DsrMissing = 35;
inline constexpr int StopRequest = 36;
inline constexpr int RegisterEnded = 37;
inline constexpr int NoAnswer = 38;
inline constexpr int NoDataFrame = 39;
inline constexpr int LineDown = 40;
inline constexpr int LineSettingsDiffer = 41;
inline constexpr int LogFull = 49;
inline constexpr int OtherLinkStatus = 50;

// Table load.
inline constexpr int TableMissing = 60;
inline constexpr int TableShort = 62;
inline constexpr int TableDefect = 64;
inline constexpr int CharacterTableSizes = 66;

// Serial port.
inline constexpr int PortOutOfRange = 70;
inline constexpr int PortNotOpened = 71;
inline constexpr int PortNotSettable = 72;
inline constexpr int OwnProcessNotOpened = 74;
inline constexpr int PeerProcessNotOpened = 75;
inline constexpr int DuplicationFailed = 76;
inline constexpr int WorkerProcessNotOpened = 77;

} // namespace transfer_worker::result

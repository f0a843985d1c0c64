#pragma once
// The numbers of the messages the command sender and its wizard show. Their
// texts and box styles live in "msgdat/message.dat"; only the situations are
// fixed here. Numbers 1 to 100 are also the transfer worker's result codes.
namespace command_sender::msg {

constexpr int RuntimeError = 0;       // the error description is the whole text
constexpr int MalformedCommandFile = 1; // worker result; also a blank terminal number
constexpr int CannotReadFile = 8;     // a command file or document cannot be read
constexpr int StopRequested = 36;     // worker result of a stop request
constexpr int KeyMissing = 101;       // a settings key is missing or empty
constexpr int EntryBlank = 102;       // a wizard text entry is blank
constexpr int OutOfRange = 103;       // a wizard value lies outside its range
constexpr int SaveChanges = 104;      // unsaved changes: save them?
constexpr int FileTooLong = 105;      // only the whole lines in the first 32000 bytes are taken
constexpr int KeyNotWritten = 106;    // a settings key cannot be written
constexpr int EntryNumberRange = 107; // a short-cut entry number outside 1 to 10
constexpr int LibraryFailed = 108;    // library start failed; a result above 100
constexpr int TablesBusy = 109;       // tables still loading after the wait
constexpr int AlreadyRunning = 110;   // a command-line run refused: another copy runs
constexpr int NothingToSend = 111;
constexpr int LineNotOpened = 112;
constexpr int TransferStopped = 113;
constexpr int NoConnection = 114;     // no modem connection within the time-out
constexpr int TransferDone = 151;
constexpr int LineHungUp = 166;
constexpr int ModemFailed = 180;      // a modem command or the call failed

// The box style a caller adds for the save question: Yes, No, Cancel, question icon.
constexpr int SaveQuestionStyle = 35;

// Every number the command sender and the wizard raise themselves (the worker's
// result codes come on top).
constexpr int ProgramMessages[] = {RuntimeError, CannotReadFile, KeyMissing, EntryBlank, OutOfRange,
                                   SaveChanges, FileTooLong, KeyNotWritten, EntryNumberRange,
                                   LibraryFailed, TablesBusy, AlreadyRunning, NothingToSend, LineNotOpened,
                                   TransferStopped, NoConnection, TransferDone, LineHungUp, ModemFailed};

} // namespace command_sender::msg

#pragma once
// The files that the logo preparation program keeps in its program folder,
// and the clean-up of every job.
//
// Every name is joined to the program folder: a work file is never looked
// up by bare name in whatever folder happens to be current.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/result.h"

namespace logo_preparation {

namespace file_name {
constexpr std::string_view Settings = "glimmet.ini";
constexpr std::string_view Texts = "Mes_Text.ini";
constexpr std::string_view MemoryImage = "Image.cnv";  // written by the library
constexpr std::string_view HexDump = "Image.dat";      // the library's dump beside Image.cnv: its name, ".dat"
constexpr std::string_view WorkImage = "Image.wrk";    // image bytes of Image.cnv
constexpr std::string_view PreviewBitmap = "xch_work.bmp";
constexpr std::string_view HandOver = "DRAVIK.$$$";    // what the transfer program sends
constexpr std::string_view CallerTemp = "PARVANE.$$$";
constexpr std::string_view StaleLink = "Image.lnk";
constexpr std::string_view TransferProgram = "dravik";
constexpr std::string_view TransferLog = "dravik.log"; // the transfer program's verdicts
constexpr std::string_view LogoFolder = "logo";
constexpr std::string_view ConverterLibrary = "libSarvix.so";
} // namespace file_name

// "DRAVIK.$" followed by number: two digits from 1 to 9, plain from 10 on.
std::filesystem::path numberedTransferFile(const std::filesystem::path& programFolder, int number);

// Removes file when it exists; a file that cannot be removed is an error.
platform::Status removeIfPresent(const std::filesystem::path& file);

// The clean-up at the end of every job: the transfer program's numbered
// files from 1 upwards while the next one exists, "PARVANE.$$$" and the
// hand-over file. Tries them all and reports the first failure.
platform::Status deleteTransferTempFiles(const std::filesystem::path& programFolder);

// "Image.wrk", then "Image.cnv": after a send and after a saved conversion.
platform::Status deleteWorkImages(const std::filesystem::path& programFolder);

// Copies source to a work file of the program (the hand-over file), replacing
// whatever stands at its name, a link or a FIFO included, never writing
// through it. The copy is written beside target and renamed over it once
// whole, so after any failure (a full disk included) target is the old file
// or the new one, never a cut copy.
platform::Status copyToWorkFile(const std::filesystem::path& source, const std::filesystem::path& target);

// Copies source to a file the user named (the saved register data file), as
// whole as copyToWorkFile; a link the user made is followed, and a target
// the user may not write is refused and left as it was.
platform::Status copyToUserFile(const std::filesystem::path& source, const std::filesystem::path& target);

// True when target, once its links are followed (a link to a file not
// there yet too), is one of the files that a job writes or deletes in
// programFolder ("Image.cnv" and the library's hex dump "Image.dat",
// "Image.wrk", "xch_work.bmp", "DRAVIK.$$$", "DRAVIK.$" and a number,
// "PARVANE.$$$", "Image.lnk", the settings file that takes the result key,
// the transfer program's log), in any case: a save there would be
// overwritten or deleted by the next job.
bool isWorkFile(const std::filesystem::path& programFolder, const std::filesystem::path& target);

// The newest "*.bmp" file of folder (extension in any case, regular files
// only): of files with the same modification time the one listed later
// wins. Nothing when the folder holds none or cannot be read.
std::optional<std::filesystem::path> findNewestBitmap(const std::filesystem::path& folder);

} // namespace logo_preparation

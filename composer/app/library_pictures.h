#pragma once
// The composer's picture library without its window: which files the list
// offers, the check a library picture must pass, loading a picture with its
// companion, and the history of the last three pictures selected into the
// sample (Hist and HistCount of the module state).
#include <QImage>
#include <QStringList>
#include <filesystem>
#include <optional>

#include "composer/core/bmp_reader.h"
#include "composer/core/qj_state.h"
#include "platform/result.h"

namespace composer {

constexpr int kLibraryPictureSide = 100; // largest width and height
constexpr int kHistoryLength = 3;

// The "*.bmp" files of the folder (the extension in any case), sorted by name
// ignoring case. A missing folder offers none.
QStringList libraryFileNames(const std::filesystem::path& folder);

// At most 100 x 100 dots and 1 bit per dot, as the header says.
constexpr bool passesLibraryCheck(const BmpHeader& header)
{
    return header.width <= kLibraryPictureSide && header.height <= kLibraryPictureSide && header.bitCount == 1;
}

// The companion's name: the path with its last character replaced by "b"
// (star.bmp -> star.bmb).
std::filesystem::path companionNameOf(const std::filesystem::path& picture);

struct LibraryPicture {
    QImage picture;
    QImage companion; // the picture itself when it has no companion
};

// Loads a picture and its companion, each found whatever the case of its
// name. A missing companion is replaced by the picture; a picture that cannot
// be found or read, or a companion that exists but cannot be read, is an
// error.
platform::Result<LibraryPicture> loadLibraryPicture(const std::filesystem::path& picture);

// Adds a selected picture as the newest entry; the oldest of three goes.
void addToHistory(QjState& qj, const std::filesystem::path& picture);

// Steps back: drops the newest entry and returns the one now newest, when
// there were two or more entries; otherwise changes nothing.
std::optional<std::filesystem::path> stepBackInHistory(QjState& qj);

// The back button is ready from two entries on.
inline bool historyCanStepBack(const QjState& qj) { return qj.HistCount >= 2; }

} // namespace composer

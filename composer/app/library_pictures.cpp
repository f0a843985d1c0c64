#include "composer/app/library_pictures.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <algorithm>
#include <cerrno>

#include "platform/dos_path.h"

namespace composer {
namespace {

// The largest file a library picture can be: 100 x 100 dots at 1 bit is 100
// rows of 16 bytes, after a file header, the largest information header and
// a palette of 256 entries. A longer file is no library picture and is
// refused before it is read whole (a huge sparse file would freeze the window).
constexpr std::size_t kLibraryPictureMaxBytes = 14 + 124 + 256 * 4 + 16 * kLibraryPictureSide;
// A companion may be of any format the loader reads; even 100 x 100 dots of
// 32 bits with generous headers stay far below this.
constexpr std::size_t kCompanionMaxBytes = 1024 * 1024;

bool isBmp(const std::vector<std::uint8_t>& bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

// Reads any picture format the loader knows, judged by content: a companion
// ends in "b" whatever its format. A BMP must hold all its rows before the
// loader sees it: the loader fills a short one only in part, and the rest,
// whatever memory held, would reach the preview, the rates and the logo.
platform::Result<QImage> readPicture(const std::filesystem::path& path, std::size_t limit)
{
    auto bytes = readFileBytes(path, limit + 1);
    if (!bytes)
        return bytes.error();
    if (bytes->size() > limit)
        return platform::Error{EFBIG, path.string() + ": larger than a library picture can be", EFBIG};
    if (isBmp(*bytes) && !bmpHoldsAllRows(*bytes))
        return platform::Error{EINVAL, path.string() + ": picture shorter than its header says", 0};
    QByteArray data(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return platform::Error{0, path.string() + ": " + reader.errorString().toStdString(), 0};
    return image;
}

} // namespace

QStringList libraryFileNames(const std::filesystem::path& folder)
{
    QDir dir(QString::fromStdString(folder.string()));
    if (!dir.exists())
        return {};
    // Name filters ignore case unless asked otherwise.
    return dir.entryList({"*.bmp"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

std::filesystem::path companionNameOf(const std::filesystem::path& picture)
{
    std::string name = picture.string();
    if (!name.empty())
        name.back() = 'b';
    return name;
}

platform::Result<LibraryPicture> loadLibraryPicture(const std::filesystem::path& picture)
{
    auto found = platform::dos_path::findExisting(picture);
    auto image = readPicture(found.value_or(picture), kLibraryPictureMaxBytes);
    if (!image)
        return image.error();
    LibraryPicture loaded{*image, *image};
    if (auto companion = platform::dos_path::findExisting(companionNameOf(picture))) {
        auto companionImage = readPicture(*companion, kCompanionMaxBytes);
        if (!companionImage)
            return companionImage.error();
        loaded.companion = *companionImage;
    }
    return loaded;
}

void addToHistory(QjState& qj, const std::filesystem::path& picture)
{
    qj.HistCount += 1;
    if (qj.HistCount > kHistoryLength) {
        std::shift_left(qj.Hist.begin(), qj.Hist.end(), 1);
        qj.HistCount = kHistoryLength;
    }
    qj.Hist[static_cast<std::size_t>(qj.HistCount - 1)] = picture;
}

std::optional<std::filesystem::path> stepBackInHistory(QjState& qj)
{
    if (!historyCanStepBack(qj))
        return std::nullopt;
    qj.HistCount -= 1;
    return qj.Hist[static_cast<std::size_t>(qj.HistCount - 1)];
}

} // namespace composer

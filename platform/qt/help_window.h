#pragma once
// A help page shown in our own small browser window, so help works without a
// web browser. Links inside the page stay inside the program folder. Pages
// and their pictures are read like every other file of the suite: regular
// files only, opened without waiting and bounded, so a FIFO in a page's
// place cannot freeze the program.
#include <QTextBrowser>
#include <cstddef>
#include <filesystem>

namespace platform {

class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(const std::filesystem::path& page, QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
};

// Far beyond any help page or picture; a larger file is not shown.
constexpr std::size_t MaxHelpResourceSize = 16 * 1024 * 1024;

// Opens the page in a new help window (deleted when closed) and returns it.
HelpWindow* openHelpWindow(const std::filesystem::path& page);

} // namespace platform

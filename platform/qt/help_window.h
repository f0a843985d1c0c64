#pragma once
// A help page shown in our own small browser window, so help works without a
// web browser. Links inside the page stay inside the program folder.
#include <QTextBrowser>
#include <filesystem>

namespace platform {

class HelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpWindow(const std::filesystem::path& page, QWidget* parent = nullptr);
};

// Opens the page in a new help window (deleted when closed) and returns it.
HelpWindow* openHelpWindow(const std::filesystem::path& page);

} // namespace platform

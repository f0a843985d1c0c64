#include "platform/qt/help_window.h"

#include <QUrl>

namespace platform {

HelpWindow::HelpWindow(const std::filesystem::path& page, QWidget* parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(false);
    setSearchPaths({QString::fromStdString(page.parent_path().string())});
    setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    setWindowTitle(documentTitle().isEmpty() ? QString::fromStdString(page.filename().string()) : documentTitle());
    resize(640, 480);
}

HelpWindow* openHelpWindow(const std::filesystem::path& page)
{
    auto* window = new HelpWindow(page);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

} // namespace platform

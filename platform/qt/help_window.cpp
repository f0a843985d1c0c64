/*
 * Shows a local help page in a text browser that fetches the page and its pictures only through
 * readRegularFile, capped at MaxHelpResourceSize; a non-local URL or an unreadable file gives an
 * empty resource.
 */
#include "platform/qt/help_window.h"

#include <QByteArray>
#include <QUrl>

#include "platform/regular_file.h"

namespace platform {

HelpWindow::HelpWindow(const std::filesystem::path& page, QWidget* parent) : QTextBrowser(parent)
{
    // Links to other sites are not passed to the desktop's browser.
    setOpenExternalLinks(false);
    setSearchPaths({QString::fromStdString(page.parent_path().string())});
    setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    // Read after setSource, which takes documentTitle from the loaded page.
    setWindowTitle(documentTitle().isEmpty() ? QString::fromStdString(page.filename().string()) : documentTitle());
    resize(640, 480);
}

QVariant HelpWindow::loadResource(int type, const QUrl& name)
{
    (void)type;
    if (!name.isLocalFile())
        return {};
    auto content = readRegularFile(name.toLocalFile().toStdString(), MaxHelpResourceSize);
    if (!content)
        return {};
    return QByteArray(content->data(), static_cast<qsizetype>(content->size()));
}

HelpWindow* openHelpWindow(const std::filesystem::path& page)
{
    auto* window = new HelpWindow(page);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

} // namespace platform

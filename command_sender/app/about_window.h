#pragma once
// The About window VersionInf: product name, version, comments and legal
// notice of the program's own version information.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <string_view>

#include "command_sender/core/sys_sub.h"

namespace command_sender::app {

// The program's version information.
struct VersionInfo {
    std::string productName;
    std::string comments;
    std::string legalNotice;
    int major = 0, minor = 0, revision = 0;
};
VersionInfo programVersionInfo();

// The version line: start (the settings' text), a blank and the numbers
// major.minor.revision in decimal.
std::string versionLine(std::string_view start, const VersionInfo& info);

class AboutWindow final : public QDialog {
public:
    explicit AboutWindow(const SysSub& sys, QWidget* parent = nullptr);

    QString versionText() const { return m_version.text(); }

private:
    QLabel m_productName;
    QLabel m_version;
    QLabel m_comments;
    QLabel m_copyright;
    QPushButton m_ok;
};

} // namespace command_sender::app

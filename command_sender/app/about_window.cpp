/*
 * Builds the About dialog. programVersionInfo fills a VersionInfo from fixed texts and the build's
 * version macros, and versionLine joins a settings text with the dotted numbers. The AboutWindow
 * constructor lays out its labels and OK button in twips, then reads the caption, the version word
 * and the button text from the settings' text table and fills the labels.
 */
#include "command_sender/app/about_window.h"

#include "command_sender/app/window_places.h"
#include "command_sender/core/settings.h"
#include "ecr_version.h"
#include "platform/twips.h"

namespace command_sender::app {
namespace {

// Each label is inset 360 twips on both sides, so its width is WindowWidth - 720 = 4680.
constexpr int WindowWidth = 5400;
constexpr int ButtonWidth = 1260;

} // namespace

VersionInfo programVersionInfo()
{
    VersionInfo info;
    info.productName = "Parvane";
    info.comments = "All rights reserved.";
    info.legalNotice = "Copyright (C) 2026 The ECR suite authors";
    info.major = ECR_VERSION_MAJOR;
    info.minor = ECR_VERSION_MINOR;
    info.revision = ECR_VERSION_PATCH;
    return info;
}

// For example, start "Version" with 1, 2 and 3 gives "Version 1.2.3"; an empty start still leaves
// the leading blank.
std::string versionLine(std::string_view start, const VersionInfo& info)
{
    return std::string(start) + " " + std::to_string(info.major) + "." + std::to_string(info.minor) + "." +
           std::to_string(info.revision);
}

AboutWindow::AboutWindow(const SysSub& sys, QWidget* parent)
    : QDialog(parent), m_productName(this), m_version(this), m_comments(this), m_copyright(this), m_ok(this)
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeInTwips(*this, WindowWidth, 3000);
    placeInTwips(m_productName, 360, 240, WindowWidth - 720, 360);
    placeInTwips(m_version, 360, 720, WindowWidth - 720, 300);
    placeInTwips(m_comments, 360, 1140, WindowWidth - 720, 300);
    placeInTwips(m_copyright, 360, 1560, WindowWidth - 720, 300);
    // Centred across the width: (5400 - 1260) / 2 = 2070 twips from the left.
    placeInTwips(m_ok, (WindowWidth - ButtonWidth) / 2, 2280, ButtonWidth, 420);
    m_productName.setStyleSheet("font-weight: bold");
    connect(&m_ok, &QPushButton::clicked, this, &QDialog::accept);
    centreOnScreen(*this);

    // The table's entries follow the keys' order, so table.at(1) is the version word and
    // table.at(2) the OK button's text.
    const TextKey keys[] = {{"Title", "Parvane", true}, {"VersionMsg", "Version"}, {"ButtonName01", "OK"}};
    // The window opens whatever the reading gives.
    const auto table = readTextTable(sys, "About Parvane Information", keys, MediumBuffer, "");
    setWindowTitle(qtText(table.caption));
    m_ok.setText(qtText(table.at(2)));
    const VersionInfo info = programVersionInfo();
    m_version.setText(qtText(versionLine(table.at(1), info)));
    m_comments.setText(qtText(info.comments));
    m_copyright.setText(qtText(info.legalNotice));
    m_productName.setText(qtText(info.productName));
}

} // namespace command_sender::app

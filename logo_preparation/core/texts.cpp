/*
 * Maps dialog codes to section names of the program's text file and reads each text through
 * readIniText at every call. MessageTexts holds only the file path, so a change to the file shows
 * at the next call, and a missing file just yields missing texts. Numbered messages and the window
 * title fall back to the empty text and "Glimmet".
 */
#include "logo_preparation/core/texts.h"

#include "logo_preparation/core/ini_rule.h"
#include "logo_preparation/core/work_files.h"

namespace logo_preparation {

// Only the seven codes of dialog_code have a section; any other code gives nothing.
std::optional<std::string_view> dialogSection(int code)
{
    switch (code) {
    case dialog_code::WarningMessage: return "Warning Message";
    case dialog_code::WarningTitle: return "Warning Title";
    case dialog_code::AboutDialog: return "About Dialog";
    case dialog_code::MessageDialog: return "Message Dialog";
    case dialog_code::ImageDialog: return "Image Dialog";
    case dialog_code::CommonDialog: return "Common Dialog";
    case dialog_code::ImageConfirmDialog: return "Image Confirm Dialog";
    default: return std::nullopt;
    }
}

MessageTexts MessageTexts::inProgramFolder(const std::filesystem::path& programFolder)
{
    return MessageTexts(programFolder / file_name::Texts);
}

std::optional<std::string> MessageTexts::text(std::string_view section, std::string_view key) const
{
    return readIniText(m_file, section, key);
}

std::string MessageTexts::message(int code, int number) const
{
    auto section = dialogSection(code);
    // Without a section the file is not read at all.
    if (!section)
        return {};
    // Code 30 with number 2 reads key "mes2" of "Message Dialog"; the number is not zero-padded.
    return text(*section, "mes" + std::to_string(number)).value_or(std::string());
}

std::string MessageTexts::windowTitle() const
{
    // A missing or empty title falls back to "Glimmet".
    return text("Window Title", "Title").value_or("Glimmet");
}

std::optional<std::string> MessageTexts::buttonCaption(std::string_view key) const
{
    return text("Command Button", key);
}

} // namespace logo_preparation

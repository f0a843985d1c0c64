#pragma once
// The captions and messages of the program, from "Mes_Text.ini" in the
// program folder, which the program only reads.
//
// A missing text is never reported: a caption keeps its designed text, a
// window title becomes "Glimmet" and a numbered message is the empty text.
// Numbered messages are the keys "mes<n>" of the section of a dialog code.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace logo_preparation {

namespace dialog_code {
constexpr int WarningMessage = 0;
constexpr int WarningTitle = 1;
constexpr int AboutDialog = 10;
constexpr int MessageDialog = 30;
constexpr int ImageDialog = 60;
constexpr int CommonDialog = 70;
constexpr int ImageConfirmDialog = 80;
} // namespace dialog_code

// The section of a dialog code, or nothing for a code that has none.
std::optional<std::string_view> dialogSection(int code);

class MessageTexts {
public:
    explicit MessageTexts(std::filesystem::path file) : m_file(std::move(file)) {}
    static MessageTexts inProgramFolder(const std::filesystem::path& programFolder);

    // A named text by the reading rule; nothing when missing.
    std::optional<std::string> text(std::string_view section, std::string_view key) const;

    // Message number of the dialog code's section; empty when missing or the
    // code has no section (the file is then not read at all).
    std::string message(int code, int number) const;

    // Title of the main, About and splash windows.
    std::string windowTitle() const;

    // The "Command Button" text of key; nothing means: keep the designed caption.
    std::optional<std::string> buttonCaption(std::string_view key) const;

private:
    std::filesystem::path m_file;
};

} // namespace logo_preparation

/*
 * Derives how the program was started and builds the state it starts with. startArgumentsOf joins
 * and trims argv, startModeOf matches that text exactly against the three verbs, and initialState
 * stores it with the program folder and the hand-over file path. The mode is never stored: each
 * query works it out again from startArguments.
 */
#include "logo_preparation/core/state.h"

#include "logo_preparation/core/work_files.h"

namespace logo_preparation {

StartMode LogoPreparationState::startMode() const
{
    return startModeOf(startArguments);
}

bool LogoPreparationState::isQvMode() const
{
    auto mode = startMode();
    return mode == StartMode::ChildSendUncndQV || mode == StartMode::ChildSendUncndQVbyDF;
}

std::string startArgumentsOf(int argc, const char* const* argv)
{
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined += ' ';
        joined += argv[i];
    }
    // No arguments, or blanks only, give an empty string; e.g. arguments " ChildSendUncnd" and ""
    // join to " ChildSendUncnd " and trim to the exact verb.
    auto first = joined.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return joined.substr(first, joined.find_last_not_of(' ') - first + 1);
}

StartMode startModeOf(std::string_view startArguments)
{
    if (startArguments == "ChildSendUncnd")
        return StartMode::ChildSendUncnd;
    if (startArguments == "ChildSendUncndQV")
        return StartMode::ChildSendUncndQV;
    if (startArguments == "ChildSendUncndQVbyDF")
        return StartMode::ChildSendUncndQVbyDF;
    return StartMode::Interactive;
}

LogoPreparationState initialState(const std::filesystem::path& programFolder, std::string startArguments)
{
    LogoPreparationState state;
    state.programFolder = programFolder;
    state.startArguments = std::move(startArguments);
    state.transferFilePath = programFolder / file_name::HandOver;
    return state;
}

} // namespace logo_preparation

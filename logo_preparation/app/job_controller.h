#pragma once
// The send and convert jobs that OK of the main window runs to their end:
// confirm, choose the picture, preview, then hand the logo to the transfer
// program (or leave it for the unattended caller) or save it as a register
// data file. Every job ends with the transfer program's files removed.
#include <filesystem>
#include <functional>

#include "logo_preparation/core/logo_converter.h"
#include "logo_preparation/core/state.h"
#include "logo_preparation/core/texts.h"

class QAbstractButton;
class QWidget;

namespace logo_preparation {

struct JobServices {
    LogoConverter& converter;
    std::filesystem::path transferProgram; // started with "T" to send the hand-over file
};

class JobController {
public:
    // lock: locks (true) or unlocks (false) the main window around a send;
    // cancel: the main window's Cancel, which ends the transfer program
    // during the wait for it (none: the wait cannot be cancelled).
    JobController(LogoPreparationState& state, JobServices services, const MessageTexts& texts, QWidget* owner,
                  std::function<void(bool)> lock, QAbstractButton* cancel = nullptr);

    // Runs the job that state.jobKind names.
    void run();

private:
    void runSend();
    void runConvert();
    void sendImage();
    bool choosePicture(const std::string& title, const std::filesystem::path& folder);
    void saveConversion();
    void endJob();
    void finish(JobEnd end, std::string problem = {});
    void report(const platform::Error& error) const;

    LogoPreparationState& m_state;
    JobServices m_services;
    const MessageTexts& m_texts;
    QWidget* m_owner;
    std::function<void(bool)> m_lock;
    QAbstractButton* m_cancel;
};

} // namespace logo_preparation

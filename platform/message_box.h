#pragma once
// Message boxes with the Windows style bits and button ids, which data files
// (message records) and callers carry as numbers.
//
// Every box goes through one replaceable sink. Without one, a box is written
// to stderr and answered with its default button: that is how a library
// called from a program without windows reports. Qt programs install the Qt
// sink at start (platform/qt/qt_platform.h); tests install a recorder.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace mb {
// Buttons, in the low nibble.
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned AbortRetryIgnore = 0x2;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned RetryCancel = 0x5;
constexpr unsigned ButtonMask = 0xF;
// Icons.
constexpr unsigned IconStop = 16;
constexpr unsigned IconQuestion = 32;
constexpr unsigned IconExclamation = 48;
constexpr unsigned IconInformation = 64;
constexpr unsigned IconMask = 0xF0;
// Default button.
constexpr unsigned DefaultButton2 = 256;
constexpr unsigned DefaultButton3 = 512;
constexpr unsigned DefaultButtonMask = 0xF00;
} // namespace mb

// Button ids a box answers with.
namespace id {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace id

struct MessageBoxRequest {
    std::string text;
    std::string title;
    unsigned style = 0;
};

using MessageBoxSink = std::function<int(const MessageBoxRequest&)>;

// Shows a box and returns the id of the button chosen.
int messageBox(std::string_view text, std::string_view title, unsigned style = mb::Ok);

// Replaces the sink and returns the previous one; an empty sink restores the
// stderr default.
MessageBoxSink setMessageBoxSink(MessageBoxSink sink);

// The button ids of a style's buttons, left to right.
std::vector<int> buttonsOf(unsigned style);

// The id that the style's default button answers (the first button when the
// default-button bits name one that does not exist).
int defaultButtonOf(unsigned style);

} // namespace platform

/*
 * Sends every message box through the one installed sink, read under a mutex, or else prints it to
 * stderr and answers with the style's default button. buttonsOf and defaultButtonOf turn style
 * bits into the ids a box answers with.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex sinkMutex;
MessageBoxSink installedSink;

int writeToStandardError(const MessageBoxRequest& request)
{
    std::fprintf(stderr, "[%s] %s\n", request.title.c_str(), request.text.c_str());
    return defaultButtonOf(request.style);
}

} // namespace

std::vector<int> buttonsOf(unsigned style)
{
    switch (style & mb::ButtonMask) {
    case mb::OkCancel:
        return {id::Ok, id::Cancel};
    case mb::AbortRetryIgnore:
        return {id::Abort, id::Retry, id::Ignore};
    case mb::YesNoCancel:
        return {id::Yes, id::No, id::Cancel};
    case mb::YesNo:
        return {id::Yes, id::No};
    case mb::RetryCancel:
        return {id::Retry, id::Cancel};
    default:
        return {id::Ok};
    }
}

int defaultButtonOf(unsigned style)
{
    auto buttons = buttonsOf(style);
    // The default-button bits step by 0x100, so DefaultButton2 (256) gives index 1, which is No
    // for YesNo. DefaultButton3 on YesNo gives index 2, which is past its two buttons, so Yes is
    // returned.
    std::size_t index = (style & mb::DefaultButtonMask) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int messageBox(std::string_view text, std::string_view title, unsigned style)
{
    // The sink is copied under the lock and called after it is released, so a sink may show a box
    // itself or replace the sink without blocking on sinkMutex.
    MessageBoxSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = installedSink;
    }
    MessageBoxRequest request{std::string(text), std::string(title), style};
    return sink ? sink(request) : writeToStandardError(request);
}

MessageBoxSink setMessageBoxSink(MessageBoxSink sink)
{
    std::lock_guard lock(sinkMutex);
    std::swap(installedSink, sink);
    return sink;
}

} // namespace platform

#pragma once
// For tests: records every message box while it lives and answers each with
// the next queued answer, or with the box's default button when none is queued.
#include <deque>
#include <functional>
#include <vector>

#include "platform/message_box.h"

namespace platform {

class MessageBoxRecorder {
public:
    MessageBoxRecorder()
    {
        m_previous = setMessageBoxSink([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            if (onBox)
                onBox(request);
            if (answers.empty())
                return defaultButtonOf(request.style);
            int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~MessageBoxRecorder() { setMessageBoxSink(std::move(m_previous)); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<MessageBoxRequest> boxes;
    std::deque<int> answers;
    // Called as each box comes up, while its caller waits for the answer.
    std::function<void(const MessageBoxRequest&)> onBox;

private:
    MessageBoxSink m_previous;
};

} // namespace platform

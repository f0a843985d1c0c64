#pragma once
// InputWatch: runs a function before each mouse press, key press or wheel
// turn that reaches the application, ahead of the control it is meant for.
// A window uses it to finish held work before the user's next action acts on
// what that work leaves behind.
#include <QObject>
#include <functional>

namespace composer {

class InputWatch : public QObject {
public:
    // A child of parent; watches the whole application while it lives.
    InputWatch(QObject* parent, std::function<void()> beforeInput);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_beforeInput;
};

} // namespace composer

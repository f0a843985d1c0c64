#pragma once
// The worker's form view: the program's name, the path of the running
// command file, the debug group with the two timer buttons and the debug
// line, and a message line that nothing writes. The view holds no state of
// its own beyond what it shows.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace transfer_worker::app {

class WorkerView : public QWidget {
    Q_OBJECT
public:
    explicit WorkerView(QWidget* parent = nullptr);

    // Shows text at once, also while a request keeps the event loop busy.
    void showCommandFileName(const QString& path);
    void showDebugLine(const QString& text);

    QLabel* commandFileName() const { return m_commandFileName; }
    QLabel* debugLine() const { return m_debugLine; }

signals:
    void timerStartClicked();
    void timerEndClicked();

private:
    static QLabel* sunkenStatic(QWidget* parent, const QString& name);

    QLabel* m_commandFileName;
    QGroupBox* m_debugGroup;
    QPushButton* m_timerStart;
    QPushButton* m_timerEnd;
    QLabel* m_debugLine;
    QLabel* m_message;
};

} // namespace transfer_worker::app

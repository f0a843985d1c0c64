/*
 * Builds the worker's form view as one grid: caption and sunken-label pairs for the command-file
 * path and the message line, with the debug group between them holding the two timer buttons above
 * the debug line. The buttons' clicks are forwarded as the view's own signals, and the show
 * methods only set label text.
 */
#include "transfer_worker/app/worker_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace transfer_worker::app {

WorkerView::WorkerView(QWidget* parent) : QWidget(parent)
{
    setObjectName("workerView");
    auto* title = new QLabel("Parvane Data Transmission Application", this);
    title->setObjectName("applicationTitle");
    auto* fileCaption = new QLabel("Command File Name", this);
    m_commandFileName = sunkenStatic(this, "commandFileName");

    m_debugGroup = new QGroupBox("For Debug", this);
    m_debugGroup->setObjectName("debugGroup");
    m_timerStart = new QPushButton("Timer Start", m_debugGroup);
    m_timerStart->setObjectName("timerStart");
    m_timerEnd = new QPushButton("Timer End", m_debugGroup);
    m_timerEnd->setObjectName("timerEnd");
    m_debugLine = sunkenStatic(m_debugGroup, "debugLine");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_timerStart);
    buttons->addWidget(m_timerEnd);
    buttons->addStretch();
    auto* debugLayout = new QVBoxLayout(m_debugGroup);
    debugLayout->addLayout(buttons);
    debugLayout->addWidget(m_debugLine);

    auto* messageCaption = new QLabel("Message", this);
    m_message = sunkenStatic(this, "message");

    // Column 1 takes all spare width, so the value labels grow with the window while the captions
    // keep theirs; the empty row 4 takes spare height, keeping the rows packed at the top.
    auto* layout = new QGridLayout(this);
    layout->addWidget(title, 0, 0, 1, 2);
    layout->addWidget(fileCaption, 1, 0);
    layout->addWidget(m_commandFileName, 1, 1);
    layout->addWidget(m_debugGroup, 2, 0, 1, 2);
    layout->addWidget(messageCaption, 3, 0);
    layout->addWidget(m_message, 3, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(4, 1);

    // A signal connected to a signal forwards each click, so the buttons themselves stay private
    // to the view.
    connect(m_timerStart, &QPushButton::clicked, this, &WorkerView::timerStartClicked);
    connect(m_timerEnd, &QPushButton::clicked, this, &WorkerView::timerEndClicked);
}

QLabel* WorkerView::sunkenStatic(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // One text line plus 6 pixels keeps an empty label from collapsing below its sunken frame.
    label->setMinimumHeight(label->fontMetrics().height() + 6);
    // The debug line holds "<" and ">", so automatic format detection could take it for markup;
    // plain text shows it as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void WorkerView::showCommandFileName(const QString& path)
{
    m_commandFileName->setText(path);
    // A run keeps the event loop busy until it ends; paint the path now.
    m_commandFileName->repaint();
}

void WorkerView::showDebugLine(const QString& text)
{
    m_debugLine->setText(text);
}

} // namespace transfer_worker::app

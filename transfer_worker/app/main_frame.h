#pragma once
// The worker's frame window: the standard menu, toolbar and status bar of a
// single-document program around the form view. None of them does work of
// its own beyond showing or hiding the bars, the About box and Exit.
//
// Each time it is shown, the frame moves to x 0, y 400 and takes the size
// 455 x 340.
#include <QMainWindow>

#include "transfer_worker/app/worker_view.h"

class QToolBar;

namespace transfer_worker::app {

class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int ShownX = 0;
    static constexpr int ShownY = 400;
    static constexpr int ShownWidth = 455;
    static constexpr int ShownHeight = 340;

    explicit MainFrame(QWidget* parent = nullptr);

    WorkerView* view() const { return m_view; }

signals:
    // The frame has closed: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void showAbout();

    WorkerView* m_view;
    QToolBar* m_toolBar = nullptr;
};

} // namespace transfer_worker::app

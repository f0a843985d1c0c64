#pragma once
// The five views of the sample and the zoom steps between them: the main
// window at 1X and the zoom views Sub1 to Sub4. Exactly one is visible at a
// time. A step writes the scene of the window on show into the window of the
// next level (positions and sizes times the step's ratio, rounded down;
// captions; pictures; fonts with point sizes from the 1X sizes times the
// target's scale), shows the target where the source stood and hides the
// source. No step reads or writes a file or changes the module state.
//
// Sub1 is created hidden during the main window's start-up; Sub2 to Sub4
// when a step first writes into them. None is closed again while the program
// runs: closing any of them ends the program.
#include <QObject>
#include <array>
#include <memory>

#include "composer/core/qj_state.h"

namespace composer {

class QuorvelMainForm;
class ZoomView;
struct ZoomStep;

class ZoomViews : public QObject {
    Q_OBJECT
public:
    // Prepares the main window: its start-up prepares Sub1 and its zoom-in
    // button steps to Sub1. screenWidthPixels is for the check before 2.5X.
    ZoomViews(QjState& qj, QuorvelMainForm& form, int screenWidthPixels);
    ~ZoomViews() override;

    // Sub1 to Sub4 for view 1 to 4, created hidden on first use.
    ZoomView& view(int view);
    bool isCreated(int view) const;

    // The steps from a view (0 = the main window) one level up or down.
    void zoomIn(int fromView);
    void zoomOut(int fromView);

signals:
    // The program ends: a zoom view was closed.
    void programEnded();

private:
    void prepareFirstView();
    QWidget& window(int view);
    void writeScene(int fromView, const ZoomStep& step, ZoomView& target);
    void zoomOutToMainWindow();

    QjState& m_qj;
    QuorvelMainForm& m_form;
    const int m_screenWidthPixels;
    std::array<std::unique_ptr<ZoomView>, 4> m_views;
};

} // namespace composer

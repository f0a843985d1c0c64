#pragma once
// A main window with its four zoom views, started as the program starts
// them, and helpers to step between the views as a user would.
#include "composer/app/tests/main_form_fixture.h"
#include "composer/app/zoom_view.h"
#include "composer/app/zoom_views.h"

namespace composer::testing {

class ZoomTest : public MainFormTest {
protected:
    void startWithViews(int screenWidth = 1024)
    {
        std::filesystem::create_directories(program / "logo");
        form = std::make_unique<QuorvelMainForm>(qj, program.path(), current.path());
        zoom = std::make_unique<ZoomViews>(qj, *form, screenWidth);
        ASSERT_TRUE(form->load(screenWidth));
        form->show();
    }

    ZoomView& sub(int view) { return zoom->view(view); }

    template <typename Control>
    Control* in(QWidget& window, const char* name)
    {
        auto* found = window.findChild<Control*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The window on show's zoom button; the 2X view's zoom-in button lies
    // out of view and is pressed as the keyboard would.
    void zoomIn(int fromView) { in<QPushButton>(windowOf(fromView), "Command9")->click(); }
    void zoomOut(int fromView) { in<QPushButton>(windowOf(fromView), "Command10")->click(); }

    QWidget& windowOf(int view) { return view == 0 ? static_cast<QWidget&>(*form) : sub(view); }

    // The views that are on show: 0 for the main window, 1 to 4 for Sub1 to Sub4.
    std::vector<int> visibleViews()
    {
        std::vector<int> shown;
        if (form->isVisible())
            shown.push_back(0);
        for (int view = 1; view <= 4; ++view)
            if (zoom->isCreated(view) && sub(view).isVisible())
                shown.push_back(view);
        return shown;
    }

    std::unique_ptr<ZoomViews> zoom;  // ends before the main window
};

} // namespace composer::testing
